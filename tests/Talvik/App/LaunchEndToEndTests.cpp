// The app started as a person starts it, beside the local backend: the window shows the cached feed before the app
// asks the server for anything, and the asking follows the paint.
#include "tests/e2e-support/E2EBackend.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/Waiting.h"

#include "Core/Model/User.h"
#include "Core/Store/User/StoreUser.h"
#include "Talvik/Feed/StorePost.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace std::chrono_literals;

namespace {

// What a run in the measuring mode printed: the moment of its first paint (for the start-up bench), then what the
// runner reports of the feed's bar. The moment is taken out after checking its form.
std::string measuredOutput(QProcess &run)
{
    QStringList lines = QString::fromUtf8(run.readAllStandardOutput()).trimmed().split(QLatin1Char('\n'));
    static const QRegularExpression mark(QStringLiteral(R"(^first paint at \d+\.\d{6}$)"));
    if (lines.isEmpty() || !mark.match(lines.first()).hasMatch())
        return "no first paint mark: " + lines.join(QLatin1Char('|')).toStdString();
    lines.removeFirst();
    return lines.join(QLatin1Char('\n')).toStdString();
}

class Launch : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(backend.isRunning()) << qPrintable(backend.error());
        ASSERT_TRUE(backend.storeLogin());
        // The first page a previous run cached.
        QList<Post> posts;
        for (int i = 0; i < 3; ++i) {
            Post post;
            post.id = 900 + i;
            post.summary = QStringLiteral("Cached %1").arg(i);
            post.authorID = Store::User::current()->id();
            post.author = Store::User::current();
            post.posted = QDateTime::currentDateTimeUtc().addDays(-i);
            posts << post;
        }
        Store::Post::setRecentPosts(posts);
    }

    static QString runtimeFolder() { return QDir(qEnvironmentVariable("HOME")).filePath(QStringLiteral("runtime")); }

    void start(QProcess &app, const QStringList &options,
               QProcessEnvironment environment = QProcessEnvironment::systemEnvironment())
    {
        // A runtime folder of its own: the single-instance socket of a person's running app is not this one.
        const QString runtime = runtimeFolder();
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        app.setProcessEnvironment(environment);
        app.start(QStringLiteral(LAUNCH_RUNNER),
                  QStringList{QString::number(backend.port()), backend.session()} + options);
        ASSERT_TRUE(app.waitForStarted(10000));
    }

    int callsTo(const QString &path)
    {
        int n = 0;
        for (const QJsonValue &call : backend.requests())
            if (call.toObject().value(QStringLiteral("path")).toString() == path)
                ++n;
        return n;
    }

    E2EBackend backend;
};

TEST_F(Launch, TheCachedFeedPaintsBeforeAnyRequestAndTheRequestsFollowThePaint)
{
    const QStringList launchCalls{"/device/register", "/feed/recent", "/track/app_open", "/notification/list"};
    const auto noLaunchCalls = [&] {
        for (const QString &path : launchCalls)
            if (callsTo(path) > 0)
                return false;
        return true;
    };
    ASSERT_TRUE(noLaunchCalls());

    // Quitting at the first paint of the cached feed: nothing was asked of the server before it (the app logs each
    // request as it sends it).
    QProcess painted;
    start(painted, {QStringLiteral("--quit-at-first-feed-paint")});
    ASSERT_TRUE(waitUntil([&] { return painted.state() == QProcess::NotRunning; }, 60s));
    const QString log = QString::fromUtf8(painted.readAllStandardError());
    EXPECT_EQ(painted.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(painted.exitCode(), 0) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("Request:"))) << log.toStdString();
    // The feed made at launch has its bar whole: the profile picture and the notifications button (games are off).
    EXPECT_EQ(measuredOutput(painted), "feed-bar-items 2");
    // Its instance socket went with it: a start during its end is not handed to a program that no longer listens.
    EXPECT_EQ(QDir(runtimeFolder()).entryList(QDir::System | QDir::Files | QDir::Hidden), QStringList());
    waitUntil([] { return false; }, 300ms);
    EXPECT_TRUE(noLaunchCalls());

    // Left running, the app registers, refreshes the feed and reports its opening once the window has painted.
    QProcess running;
    start(running, {});
    EXPECT_TRUE(waitUntil(
        [&] {
            for (const QString &path : launchCalls)
                if (callsTo(path) == 0)
                    return false;
            return true;
        },
        60s));
    running.terminate();
    EXPECT_TRUE(waitUntil([&] { return running.state() == QProcess::NotRunning; }, 30s));
}

// Every library the app loads only on first use, and the OpenGL driver a window without a GL view never needs, stays
// unloaded until the cached feed has painted on an X display. The link-time check sees only what a program names
// itself; this sees what it loads as it runs.
TEST_F(Launch, NothingLoadedOnFirstUseIsLoadedBeforeTheFeedPaints)
{
    if (!VirtualDisplay::installed())
        GTEST_SKIP() << "no Xvfb";
    std::optional<VirtualDisplay> display(std::in_place, QSize(1280, 1024));
    ASSERT_FALSE(display->name().isEmpty()) << display->errors().toStdString();

    QTemporaryDir traces;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display->name());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    environment.insert(QStringLiteral("LD_DEBUG_OUTPUT"), traces.filePath(QStringLiteral("loaded")));
    QProcess painted;
    start(painted, {QStringLiteral("--quit-at-first-feed-paint")}, environment);
    ASSERT_TRUE(waitUntil([&] { return painted.state() == QProcess::NotRunning; }, 60s));
    display.reset();
    EXPECT_EQ(painted.exitCode(), 0) << painted.readAllStandardError().toStdString();
    EXPECT_EQ(measuredOutput(painted), "feed-bar-items 2") << "the feed painted";

    QStringList loaded;
    static const QRegularExpression file(QStringLiteral(R"(file=(\S+) \[)"));
    for (QDirIterator trace(traces.path(), QDir::Files); trace.hasNext();) {
        QFile read(trace.next());
        ASSERT_TRUE(read.open(QIODevice::ReadOnly));
        for (auto match = file.globalMatch(QString::fromUtf8(read.readAll())); match.hasNext();)
            loaded << QFileInfo(match.next().captured(1)).fileName();
    }
    ASSERT_TRUE(loaded.contains(QStringLiteral("libQt6Widgets.so.6"))) << "the trace lists what the app loaded";
    QStringList forbidden = QString::fromLatin1(LOADED_ON_FIRST_USE).split(QLatin1Char(','));
    forbidden << QStringLiteral("libGLX_mesa") << QStringLiteral("libEGL_mesa") << QStringLiteral("libLLVM")
              << QStringLiteral("libgallium") << QStringLiteral("swrast_dri") << QStringLiteral("libQt6OpenGLWidgets");
    QStringList early;
    for (const QString &library : std::as_const(loaded))
        for (const QString &name : std::as_const(forbidden))
            if (library.startsWith(name) && !early.contains(library))
                early << library;
    EXPECT_TRUE(early.isEmpty()) << "loaded before the first feed paint: "
                                 << early.join(QStringLiteral(", ")).toStdString();
}

} // namespace
