// scripts/run's starts, through its own steps: the backend program in its data folder, then the choice of the login
// link. Whatever the start, the app ends logged in to the family the backend serves, without being handed a link
// while it holds a login.
#include "Core/API/Context/APIEnvironment.h"
#include "Core/API/Provider/RequestScope.h"
#include "Core/API/TargetType/SessionAPI.h"
#include "Core/Module/Defaults/Defaults.h"
#include "Core/Module/Keychain/Keychain.h"
#include "Shared/EnvConfig.h"
#include "tests/support/TestRequests.h"
#include "tests/support/Waiting.h"
#include "tools/devbackend/DevBackend.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <functional>

using namespace std::chrono_literals;

namespace {

// The backend program as scripts/run starts it; stopped as the app's quit stops it.
class RunningBackend {
public:
    RunningBackend(const QString &data, const QStringList &options)
    {
        QTcpServer probe;
        if (probe.listen(QHostAddress::LocalHost))
            port = probe.serverPort();
        probe.close();
        QFile::remove(QDir(data).filePath(QStringLiteral("demo-login-link")));
        QFile::remove(QDir(data).filePath(QStringLiteral("demo-family")));
        program.start(QStringLiteral(TALVIK_DEVBACKEND_PROGRAM),
                      QStringList{QStringLiteral("--port"), QString::number(port), QStringLiteral("--data"), data}
                          + options);
        ready = waitUntil([&] { return QFileInfo(QDir(data).filePath(QStringLiteral("demo-login-link"))).size() > 0; },
                          90s);
        EnvConfig::setLocalPortOverride(port);
    }
    ~RunningBackend()
    {
        EnvConfig::setLocalPortOverride(0);
        program.terminate();
        program.waitForFinished(30000);
    }

    bool ready = false;

private:
    QProcess program;
    quint16 port = 0;
};

// What the step printed: the link to hand the app, or nothing.
QString chooseLink(const QString &data, const QString &known)
{
    QProcess step;
    step.start(QStringLiteral(RUN_LOGIN_LINK), {data, known});
    if (!step.waitForFinished(30000) || step.exitCode() != 0)
        return QStringLiteral("failed: ") + QString::fromUtf8(step.readAllStandardError());
    return QString::fromUtf8(step.readAllStandardOutput()).trimmed();
}

// The backend's answer to the app's request, as a result code; the reply's session on success.
template <typename Reply>
int send(const SessionAPI &target, QString *session = nullptr)
{
    struct Consumer : SessionAPIConsumer { };
    static const Consumer consumer;
    std::optional<int> result;
    testRequests().request<Reply>(consumer.sessionApiProvider(), target, nullptr,
                                  [&](Platform::Result<Reply, Platform::RequestError> reply) {
                                      if constexpr (std::is_base_of_v<SessionLoginResponse, Reply>)
                                          if (reply && session)
                                              *session = reply.value().session;
                                      result = reply ? 1000 : 0;
                                  });
    waitUntil([&] { return result.has_value(); }, 30s);
    return result.value_or(-1);
}

} // namespace

// The app's keychain is this process's; each start of the app is a new run of its kept items.
TEST(RunLoginLink, EveryStartEndsLoggedInToTheFamilyTheBackendServes)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString data = root.filePath(QStringLiteral("data"));
    const QString known = root.filePath(QStringLiteral("app-family"));
    const struct {
        const char *name;
        QStringList options;
        bool dataRemoved;
        bool handed; // a link, and the old family's login ended
    } starts[] = {
        {"first start", {}, false, true},
        {"second start", {}, false, false},
        {"start after --reset", {QStringLiteral("--reset")}, false, true},
        {"start after that", {}, false, false},
        {"start after the data folder was removed", {}, true, true},
    };
    std::optional<QString> kept;
    for (const auto &start : starts) {
        SCOPED_TRACE(start.name);
        if (start.dataRemoved) {
            ASSERT_TRUE(QDir(data).removeRecursively());
        }
        RunningBackend backend(data, start.options);
        ASSERT_TRUE(backend.ready);
        const QString link = chooseLink(data, known);
        ASSERT_FALSE(link.startsWith(QStringLiteral("failed"))) << link.toStdString();
        EXPECT_EQ(!link.isEmpty(), start.handed);

        // The app starts: a link is taken only while it holds no login.
        Keychain::keepItemsInMemory();
        if (start.handed) {
            EXPECT_FALSE(Keychain::hasSession()) << "the old family's login is no longer the app's";
            const QString token = QUrlQuery(QUrl(link).query()).queryItemValue(QStringLiteral("token"));
            QString session;
            ASSERT_EQ(send<SessionFromTokenResponse>(SessionAPI::fromToken(token), &session), 1000);
            ASSERT_TRUE(Keychain::setSession(session));
            kept = session;
        } else {
            // The app keeps its login, which the backend still takes.
            ASSERT_TRUE(Keychain::hasSession());
            EXPECT_EQ(Keychain::session(), kept);
            APIEnvironment::setSessionTokenSource([kept] { return kept; });
            EXPECT_EQ(send<SessionDestroyResponse>(SessionAPI::check()), 1000);
            APIEnvironment::setSessionTokenSource({});
        }
    }
    Keychain::keepItemsInMemory(false);
    Keychain::clear();
    Defaults::setSessionStored(std::nullopt);
}
