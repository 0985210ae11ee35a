#include "TalvikNotificationServiceExtension/NotificationService.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

namespace {

QJsonObject request(const QString &identifier, const QString &subject)
{
    return QJsonObject{{"identifier", identifier},
                       {"content", QJsonObject{{"title", "New Post!"},
                                               {"body", "Ada posted"},
                                               {"sound", "default"},
                                               {"userInfo", QJsonObject{{"subject", subject}}}}}};
}

} // namespace

// Only a new-post announcement whose identifier is already shown loses its sound; the handler runs once.
TEST(NotificationService, SilencesOnlyARepeatedNewPost)
{
    struct Case {
        QString subject;
        QStringList delivered;
        bool silent;
    };
    const QList<Case> cases = {
        {"notify__feed_post_added", {"x", "post:9", "post:9"}, true},
        {"notify__feed_post_added", {"x"}, false},
        {"notify__feed_post_added", {}, false},
        {"notify__feed_comment_mypost", {"post:9"}, false},
    };
    for (const Case &c : cases) {
        NotificationService service;
        QList<QJsonObject> handed;
        service.didReceive(
            request("post:9", c.subject), [&](const QJsonObject &content) { handed << content; },
            [&](auto answer) { answer(c.delivered); });
        service.serviceExtensionTimeWillExpire();
        ASSERT_EQ(handed.size(), 1) << c.subject.toStdString();
        EXPECT_EQ(handed.first().value("sound").isNull(), c.silent) << c.subject.toStdString();
        EXPECT_EQ(handed.first().value("body"), "Ada posted");
    }

    // Time runs out before the answer: the content goes as it stands, and the late answer calls nothing.
    NotificationService service;
    int calls = 0;
    std::function<void(const QStringList &)> late;
    service.didReceive(
        request("post:9", "notify__feed_post_added"), [&](const QJsonObject &) { ++calls; },
        [&](auto answer) { late = answer; });
    service.serviceExtensionTimeWillExpire();
    late({"post:9"});
    EXPECT_EQ(calls, 1);

    // Content that cannot be prepared is never handed back.
    NotificationService broken;
    broken.didReceive(
        QJsonObject{{"identifier", "a"}}, [&](const QJsonObject &) { ++calls; }, [](auto answer) { answer({}); });
    broken.serviceExtensionTimeWillExpire();
    EXPECT_EQ(calls, 1);
}

// The program: two lines in, one line out; and the content as it stands when the answer never comes.
TEST(NotificationService, ProgramAnswersOnceAlsoOnTimeOut)
{
    const QByteArray req = QJsonDocument(request("post:9", "notify__feed_post_added")).toJson(QJsonDocument::Compact);
    QProcess answered;
    answered.start(TALVIK_NOTIFICATION_SERVICE, {"--time-limit-ms", "5000"});
    answered.write(req + "\n[\"post:9\"]\n");
    answered.closeWriteChannel();
    ASSERT_TRUE(answered.waitForFinished(10000));
    EXPECT_EQ(answered.exitCode(), 0);
    QList<QByteArray> lines = answered.readAllStandardOutput().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(QJsonDocument::fromJson(lines.first()).object().value("sound").isNull());

    QProcess waiting;
    waiting.start(TALVIK_NOTIFICATION_SERVICE, {"--time-limit-ms", "200"});
    waiting.write(req + "\n");
    ASSERT_TRUE(waiting.waitForFinished(10000));
    EXPECT_EQ(waiting.exitCode(), 0);
    lines = waiting.readAllStandardOutput().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(QJsonDocument::fromJson(lines.first()).object().value("sound"), "default");
}

// Content that cannot be written is the service's failure, told on its standard error and in its exit status: the
// app then shows the push as it came.
TEST(NotificationService, ProgramReportsAFailedWrite)
{
    const QByteArray req = QJsonDocument(request("post:9", "notify__feed_post_added")).toJson(QJsonDocument::Compact);
    QProcess service;
    service.setStandardOutputFile(QStringLiteral("/dev/full"));
    service.start(TALVIK_NOTIFICATION_SERVICE, {"--time-limit-ms", "5000"});
    service.write(req + "\n[]\n");
    service.closeWriteChannel();
    ASSERT_TRUE(service.waitForFinished(10000));
    EXPECT_EQ(service.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(service.exitCode(), 1);
    EXPECT_TRUE(service.readAllStandardError().contains("could not be written"));
}

// Input that can never be read as a push ends the program at once, with nothing written and the reason on its
// standard error, instead of holding the app's notice for the whole time limit.
TEST(NotificationService, ProgramEndsAtOnceOnInputThatIsNoPush)
{
    QByteArray oversized = R"({"identifier":"a","content":{"body":")";
    oversized += QByteArray(2 * 1024 * 1024, 'x') + R"("}})" + "\n[]\n";
    const QList<std::pair<const char *, QByteArray>> inputs = {
        {"malformed", "not json {\n"}, {"an array", "[1, 2]\n[]\n"}, {"a text", "\"post\"\n[]\n"}, {"empty", ""},
        {"a blank line", "\n"},        {"too long", oversized},
    };
    for (const auto &[name, input] : inputs) {
        QProcess service;
        // A limit far past the liveness bound below: only ending at once passes.
        service.start(TALVIK_NOTIFICATION_SERVICE, {"--time-limit-ms", "600000"});
        service.write(input);
        service.closeWriteChannel();
        ASSERT_TRUE(service.waitForFinished(30000)) << name;
        EXPECT_EQ(service.exitStatus(), QProcess::NormalExit) << name;
        EXPECT_NE(service.exitCode(), 0) << name;
        EXPECT_TRUE(service.readAllStandardOutput().isEmpty()) << name;
        const QByteArray error = service.readAllStandardError().trimmed();
        EXPECT_FALSE(error.isEmpty()) << name;
        EXPECT_FALSE(error.contains('\n')) << name << ": " << error.toStdString();
    }
}
