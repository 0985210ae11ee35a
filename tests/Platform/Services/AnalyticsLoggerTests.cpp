/*
 * Checks that the analytics logger appends events as JSON lines, keeps user properties across
 * restarts, stays whole under concurrent logging, and limits its files' size. Each test points
 * loggers at a folder inside a fresh temporary directory, logs through them, then parses the files
 * from disk rather than asking the logger what it wrote. A restart is played by destroying one
 * logger and creating another on the same folder. A logger must be configured before it logs: what
 * it is given earlier is expected to vanish.
 */
#include "Platform/Services/AnalyticsLogger.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <thread>
#include <vector>

namespace {

class AnalyticsLoggerTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so no files carry over from one test to the
    // next.
    QTemporaryDir dir;
    // Two levels below the temporary directory, and neither is created here, so configure() has to
    // make both.
    QString folder() const { return dir.filePath(QStringLiteral("data/analytics")); }

    // Reads the current event file as raw lines. A file that cannot be opened gives an empty list,
    // so the size checks in the tests fail instead of reading out of range.
    QList<QByteArray> lines(const Platform::AnalyticsLogger &logger) const
    {
        QFile file(logger.eventLogPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QList<QByteArray> result = file.readAll().split('\n');
        // Text ending in a newline splits into one empty piece too many: "a\nb\n" gives "a", "b"
        // and "". Only that last piece is removed, so a blank line in the middle still counts and
        // upsets the expected number.
        if (!result.isEmpty() && result.last().isEmpty())
            result.removeLast();
        return result;
    }
};

} // namespace

TEST_F(AnalyticsLoggerTest, WritesOneJsonLinePerEventWithTimestamp)
{
    Platform::AnalyticsLogger logger(folder());
    ASSERT_TRUE(logger.configure());
    // One millisecond of slack keeps the comparison with the logged time from hanging on how the
    // two are rounded.
    const QDateTime before = QDateTime::currentDateTimeUtc().addMSecs(-1);
    logger.logEvent(QStringLiteral("post_view"), {{QStringLiteral("path"), QStringLiteral("detail")}});

    const auto written = lines(logger);
    ASSERT_EQ(written.size(), 1);
    QJsonParseError error;
    const QJsonObject line = QJsonDocument::fromJson(written[0], &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError);
    EXPECT_EQ(line.value(QStringLiteral("name")).toString(), QStringLiteral("post_view"));
    EXPECT_EQ(line.value(QStringLiteral("parameters")).toObject().value(QStringLiteral("path")).toString(),
              QStringLiteral("detail"));
    const QDateTime stamp =
        QDateTime::fromString(line.value(QStringLiteral("timestamp")).toString(), Qt::ISODateWithMs);
    ASSERT_TRUE(stamp.isValid());
    EXPECT_GE(stamp, before);
    // Text without a zone marker would parse as local time, so this holds only if the logger
    // writes the zone as well.
    EXPECT_EQ(stamp.timeSpec(), Qt::UTC);
}

TEST_F(AnalyticsLoggerTest, DropsWhatComesBeforeConfigurationAndAppendsAcrossRestarts)
{
    {
        // The inner scope ends this logger before the next one opens the same folder.
        Platform::AnalyticsLogger logger(folder());
        logger.logEvent(QStringLiteral("early"), {});
        logger.setUserProperty(QStringLiteral("language"), QStringLiteral("en-US"));
        ASSERT_TRUE(logger.configure());
        // Configuring twice must succeed and change nothing: the early property is still absent
        // afterwards, and logging goes on.
        ASSERT_TRUE(logger.configure());
        EXPECT_TRUE(logger.userProperties().isEmpty());
        logger.logEvent(QStringLiteral("first_run"), {});
    }
    Platform::AnalyticsLogger restarted(folder());
    ASSERT_TRUE(restarted.configure());
    restarted.logEvent(QStringLiteral("second_run"), {});
    const auto written = lines(restarted);
    // Two lines, not three: "early" was dropped, and the second run appended to the file instead
    // of starting it over.
    ASSERT_EQ(written.size(), 2);
    EXPECT_TRUE(written[0].contains("\"first_run\""));
    EXPECT_TRUE(written[1].contains("\"second_run\""));
}

// Events come from the main thread and from whichever thread posts the user update; no line may be torn.
TEST_F(AnalyticsLoggerTest, ConcurrentEventsStayWholeLines)
{
    Platform::AnalyticsLogger logger(folder());
    ASSERT_TRUE(logger.configure());
    constexpr int threads = 8;
    constexpr int perThread = 200;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&logger, t] {
            for (int i = 0; i < perThread; ++i)
                logger.logEvent(QStringLiteral("concurrent"),
                                {{QStringLiteral("thread"), t}, {QStringLiteral("i"), i}});
        });
    }
    for (auto &worker : workers)
        worker.join();

    const auto written = lines(logger);
    // All 8 * 200 = 1600 lines are expected in the current file, so the default size limit has to
    // exceed what they take together.
    ASSERT_EQ(written.size(), threads * perThread);
    std::vector<int> counts(threads, 0);
    for (const auto &line : written) {
        QJsonParseError error;
        const QJsonObject object = QJsonDocument::fromJson(line, &error).object();
        ASSERT_EQ(error.error, QJsonParseError::NoError) << line.constData();
        // A line without a thread number would read as 0 and push thread 0 past its 200 events,
        // which the check below catches.
        ++counts[object.value(QStringLiteral("parameters")).toObject().value(QStringLiteral("thread")).toInt()];
    }
    for (int count : counts)
        EXPECT_EQ(count, perThread);
}

// Nothing ever sends the events away, so the file must not take the disk over a long life: past the limit the
// current file becomes the previous one and only the newest events of both are kept.
TEST_F(AnalyticsLoggerTest, EventFileIsBoundedAndKeepsTheNewestEvents)
{
    constexpr qint64 limit = 2000;
    // Each call is one run of the program: its logger is gone when the call returns.
    const auto write = [&](int from, int to) {
        Platform::AnalyticsLogger logger(folder(), limit);
        ASSERT_TRUE(logger.configure());
        for (int i = from; i < to; ++i)
            logger.logEvent(QStringLiteral("feed_page_down"), {{QStringLiteral("i"), i}});
    };
    // Even at 40 bytes a line, 300 events need 12000 bytes, six times the limit, so the files
    // change over several times within each run.
    write(0, 300);
    write(300, 600); // a restart goes on with the files it finds

    // Never configured: it only supplies the two paths.
    Platform::AnalyticsLogger logger(folder(), limit);
    EXPECT_LE(QFileInfo(logger.eventLogPath()).size(), limit);
    EXPECT_LE(QFileInfo(logger.previousEventLogPath()).size(), limit);

    const auto numbers = [](const QString &path) {
        QFile file(path);
        std::vector<int> out;
        if (!file.open(QIODevice::ReadOnly))
            return out;
        for (const QByteArray &line : file.readAll().split('\n')) {
            if (line.isEmpty())
                continue;
            const QJsonObject event = QJsonDocument::fromJson(line).object();
            // A missing number becomes -1, so that it cannot pass for event 0.
            out.push_back(event.value(QStringLiteral("parameters")).toObject().value(QStringLiteral("i")).toInt(-1));
        }
        return out;
    };
    // The previous file holds the older events, so it goes first and the joined numbers should
    // rise by one throughout, across the change of files too.
    std::vector<int> kept = numbers(logger.previousEventLogPath());
    const std::vector<int> current = numbers(logger.eventLogPath());
    ASSERT_FALSE(current.empty());
    kept.insert(kept.end(), current.begin(), current.end());
    // Whole lines, in order, ending with the last event, without a gap.
    EXPECT_EQ(kept.back(), 599);
    for (std::size_t i = 1; i < kept.size(); ++i)
        ASSERT_EQ(kept[i], kept[i - 1] + 1);
}

TEST_F(AnalyticsLoggerTest, UserPropertiesSurviveARestartAndNoneClears)
{
    {
        Platform::AnalyticsLogger logger(folder());
        ASSERT_TRUE(logger.configure());
        logger.setUserProperty(QStringLiteral("language"), QStringLiteral("de-CH"));
        logger.setUserProperty(QStringLiteral("modifier"), QStringLiteral("real"));
        logger.setUserProperty(QStringLiteral("font_scale"), QStringLiteral("large"));
        // An empty value removes the property set two lines up. Clearing "location", which was
        // never set, must do no harm.
        logger.setUserProperty(QStringLiteral("modifier"), std::nullopt);
        logger.setUserProperty(QStringLiteral("location"), std::nullopt);
    }
    Platform::AnalyticsLogger restarted(folder());
    EXPECT_TRUE(restarted.userProperties().isEmpty()) << "read at configuration";
    ASSERT_TRUE(restarted.configure());
    const QMap<QString, QString> expected{{QStringLiteral("language"), QStringLiteral("de-CH")},
                                          {QStringLiteral("font_scale"), QStringLiteral("large")}};
    EXPECT_EQ(restarted.userProperties(), expected);
}

TEST_F(AnalyticsLoggerTest, ConfigurationFailsWhenTheFolderCannotBeMade)
{
    // A plain file takes the name of the parent folder, so "data/analytics" cannot be created
    // below it, whatever rights the test runs with.
    QFile blocker(dir.filePath(QStringLiteral("data")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Platform::AnalyticsLogger logger(folder());
    EXPECT_FALSE(logger.configure());
    EXPECT_FALSE(logger.isConfigured());

    // No folder at all must not become the working folder.
    Platform::AnalyticsLogger nowhere{QString()};
    EXPECT_FALSE(nowhere.configure());
}
