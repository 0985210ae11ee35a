/*
 * Runs the same storage tests against an in-memory keychain and one backed by the Secret Service.
 * The fixture makes a new keychain for each test and empties it afterwards. For the Secret Service
 * it first starts a session bus and a keyring daemon that belong to this process, and the test is
 * skipped with a reason if they can't run. Separate tests cover the shared instance, an
 * unreachable bus and the place where the items are stored.
 */
#include "Platform/Foundation/Keychain.h"

#include "Platform/Foundation/Dispatch.h"

#include <gtest/gtest.h>

#include "tests/support/Waiting.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QUuid>

#include <csignal>

#include <sys/prctl.h>

namespace {

using Platform::Keychain;
using Platform::KeychainError;

// One implementation to run the tests on: the name ends up in the test's name, and make builds a
// new keychain at each call.
struct KeychainKind {
    const char *name;
    std::function<std::shared_ptr<Keychain>()> make;
    // Set when the fixture must have the private bus and keyring running before it calls make.
    bool secretService = false;
};

// A session bus and an unlocked keyring of this test process alone, its files in the process's own data folder:
// what the keychain tests write never reaches the desktop's keyring or the one scripts/run keeps a login in. Made
// on first use, before anything in the process opens the session bus. Both end with the process, not before it:
// the keyring library's bus connection ends the process when its bus goes away.
class PrivateSecretService {
public:
    // Empty when it runs; else why not.
    static QString start()
    {
        // Kept for the life of the process, where the leak checker sees it.
        static auto *const service = new PrivateSecretService;
        // The launch is tried once and its outcome kept, so after a failure each later caller gets
        // the same reason without another wait.
        static const QString outcome = service->launch();
        return outcome;
    }

private:
    QString launch()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon")).isEmpty())
            return QStringLiteral("dbus-daemon and gnome-keyring-daemon are needed");
        // The service object is never deleted, so no QProcess destructor stops the children. The
        // modifier runs in the child before the program starts and asks Linux to send it SIGTERM
        // when its parent goes.
        for (QProcess *process : {&bus, &keyring})
            process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        // With --nofork the daemon stays the direct child that QProcess watches, and
        // --print-address=1 writes the bus address to its standard output, where it is read below.
        bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                  QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
        // The wait also ends when the daemon exits, so a failed start doesn't use up the whole
        // timeout. That is why the line is checked for once more afterwards.
        if (!waitUntil([&] { return bus.canReadLine() || bus.state() == QProcess::NotRunning; }) || !bus.canReadLine())
            return QStringLiteral("the private session bus did not start");
        const QByteArray address = bus.readLine().trimmed();
        // Must come before the keyring's environment is taken below, since that copy is how the
        // keyring learns which bus to join.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);

        keyring.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        keyring.start(
            QStringLiteral("gnome-keyring-daemon"),
            {QStringLiteral("--foreground"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
        // The daemon reads the password for --unlock from its standard input up to the end of the
        // input, so the channel has to be closed after the write.
        keyring.write("talvik-tests");
        keyring.closeWriteChannel();
        // Asked on a connection of its own: the process's session bus stays unopened for the tests.
        QDBusConnection probe = QDBusConnection::connectToBus(QString::fromUtf8(address), QStringLiteral("probe"));
        // A started process isn't enough: the tests need the service's name on the bus. The wait
        // also ends if the keyring exits, so the state is checked again before this counts as
        // success.
        const bool owned =
            waitUntil([&] {
                return probe.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets")).value()
                       || keyring.state() == QProcess::NotRunning;
            })
            && keyring.state() == QProcess::Running;
        // Drops the connection's name from Qt's list; the local probe still refers to the
        // connection, which closes when this method returns.
        QDBusConnection::disconnectFromBus(QStringLiteral("probe"));
        return owned ? QString() : QStringLiteral("the private keyring did not start");
    }

    QProcess bus;
    QProcess keyring;
};

// The real implementation runs in a service of its own per run, so that runs never see each other's items.
class KeychainTest : public ::testing::TestWithParam<KeychainKind> {
protected:
    // A skip here keeps the test body from running, but TearDown still runs.
    void SetUp() override
    {
        if (GetParam().secretService) {
            const QString notRunning = PrivateSecretService::start();
            if (!notRunning.isEmpty())
                GTEST_SKIP() << qPrintable(notRunning);
        }
        // Comes after the private service has started, so the bus address is already in the
        // environment when a Secret Service keychain is made.
        keychain = GetParam().make();
        // The cast gives null for the in-memory keychain, which needs no reachability check.
        auto secretService = std::dynamic_pointer_cast<Platform::SecretServiceKeychain>(keychain);
        if (secretService && !secretService->isReachable())
            GTEST_SKIP() << "no Secret Service is reachable";
    }
    void TearDown() override
    {
        // Null when SetUp skipped before it made a keychain.
        if (keychain)
            keychain->removeAll();
    }

    std::shared_ptr<Keychain> keychain;
};

TEST_P(KeychainTest, SetGetReplaceAndRemove)
{
    const QString account = QStringLiteral("net.lorvane.talvik:session");
    // 16 bytes: 4 for "s3cr", 2 for the accented letter, 1 for "t", 1 for the nul and 8 for "with
    // nul". Without the length the array would end before the nul, after 7 bytes, and the test
    // wouldn't cover binary values.
    const QByteArray secret("s3cr\xc3\xa9t\0with nul", 16);
    ASSERT_TRUE(keychain->set(account, secret).isSuccess());
    const auto read = keychain->get(account);
    ASSERT_TRUE(read.isSuccess()) << read.error().message.toStdString();
    EXPECT_EQ(read.value(), secret);

    // A second set on the same account replaces the value and isn't refused as a duplicate.
    ASSERT_TRUE(keychain->set(account, "second").isSuccess());
    EXPECT_EQ(keychain->get(account).valueOr(QByteArray()), QByteArray("second"));

    ASSERT_TRUE(keychain->remove(account).isSuccess());
    const auto gone = keychain->get(account);
    ASSERT_TRUE(gone.isFailure());
    EXPECT_EQ(gone.error().kind, KeychainError::Kind::itemNotFound);
    // Removing an item that is already gone is a failure of its own kind, not a silent success.
    const auto again = keychain->remove(account);
    ASSERT_TRUE(again.isFailure());
    EXPECT_EQ(again.error().kind, KeychainError::Kind::itemNotFound);
}

TEST_P(KeychainTest, EmptyValueIsStoredAsEmptyNotMissing)
{
    const QString account = QStringLiteral("net.lorvane.talvik:firstName");
    // Even a null QByteArray counts as a value: reading it back must succeed with no bytes, where
    // a missing item would fail with itemNotFound.
    ASSERT_TRUE(keychain->set(account, QByteArray()).isSuccess());
    const auto read = keychain->get(account);
    ASSERT_TRUE(read.isSuccess());
    EXPECT_TRUE(read.value().isEmpty());
}

TEST_P(KeychainTest, RemoveAllForgetsEveryItem)
{
    for (const char *key : {"session", "identifier", "userID"})
        ASSERT_TRUE(keychain->set(QStringLiteral("net.lorvane.talvik:") + QLatin1String(key), key).isSuccess());
    ASSERT_TRUE(keychain->removeAll().isSuccess());
    for (const char *key : {"session", "identifier", "userID"})
        EXPECT_TRUE(keychain->get(QStringLiteral("net.lorvane.talvik:") + QLatin1String(key)).isFailure()) << key;
}

TEST_P(KeychainTest, WorksFromAWorkerThread)
{
    Platform::SerialDispatchQueue queue(QStringLiteral("net.lorvane.backgroundqueue"));
    std::optional<QByteArray> read;
    // sync returns after the block has run, so the block can write to the local variable. If the
    // block never ran, read would stay unset, and a failed get would leave it empty; neither
    // equals "ABC".
    queue.sync([&] {
        keychain->set(QStringLiteral("net.lorvane.talvik:identifier"), "ABC");
        read = keychain->get(QStringLiteral("net.lorvane.talvik:identifier")).valueOr(QByteArray());
    });
    EXPECT_EQ(read, QByteArray("ABC"));
}

INSTANTIATE_TEST_SUITE_P(Implementations, KeychainTest,
                         ::testing::Values(KeychainKind{"InMemory",
                                                        [] { return std::make_shared<Platform::InMemoryKeychain>(); }},
                                           KeychainKind{"SecretService",
                                                        [] {
                                                            // The identifier is drawn at each call, and SetUp
                                                            // calls make for each test, so no test finds items
                                                            // that another one left behind.
                                                            return std::make_shared<Platform::SecretServiceKeychain>(
                                                                QStringLiteral("net.lorvane.tests.")
                                                                + QUuid::createUuid().toString(QUuid::WithoutBraces));
                                                        },
                                                        true}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(KeychainSharedTest, InjectedKeychainIsTheSharedOneUntilReset)
{
    auto injected = std::make_shared<Platform::InMemoryKeychain>();
    Keychain::setShared(injected);
    EXPECT_EQ(Keychain::shared(), injected);
    // Null takes the injected keychain out again; shared() then gives another one, not null.
    Keychain::setShared(nullptr);
    EXPECT_NE(Keychain::shared(), injected);
    EXPECT_NE(Keychain::shared(), nullptr);
}

TEST(KeychainUnavailableTest, NoSecretServiceGivesAClearError)
{
    // A session bus address that nothing listens on: qtkeychain cannot reach any keyring.
    const QByteArray saved = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/talvik-test-bus");
    // Qt keeps one session bus connection per process. If it is already open, the changed address
    // has no effect on it and the failure can't be brought about, so the test is skipped.
    if (QDBusConnection::sessionBus().isConnected()) {
        qputenv("DBUS_SESSION_BUS_ADDRESS", saved);
        GTEST_SKIP() << "the session bus was opened before this test";
    }
    Platform::SecretServiceKeychain keychain(QStringLiteral("net.lorvane.tests.unavailable"));
    const auto result = keychain.set(QStringLiteral("net.lorvane.talvik:session"), "token");
    // Put back before the assertions, because a failed ASSERT leaves the function at once and
    // later tests would inherit the dead address.
    qputenv("DBUS_SESSION_BUS_ADDRESS", saved);
    ASSERT_TRUE(result.isFailure());
    EXPECT_EQ(result.error().kind, KeychainError::Kind::serviceUnavailable);
    EXPECT_TRUE(result.error().message.contains(QStringLiteral("Secret Service")));
}

// An item a test stores goes into the keyring in the test process's own data folder, not into one a person or
// another test process uses.
TEST(SecretServiceKeychainTest, ItemsGoIntoTheTestProcesssOwnKeyring)
{
    const QString notRunning = PrivateSecretService::start();
    if (!notRunning.isEmpty())
        GTEST_SKIP() << qPrintable(notRunning);
    const QString file = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
                             .filePath(QStringLiteral("keyrings/login.keyring"));
    // Gives an empty array when the file can't be opened, which may be the case before the first
    // item is stored.
    const auto digest = [&file] {
        QFile keyring(file);
        return keyring.open(QIODevice::ReadOnly)
                   ? QCryptographicHash::hash(keyring.readAll(), QCryptographicHash::Sha256)
                   : QByteArray();
    };
    const QByteArray before = digest();
    Platform::SecretServiceKeychain keychain(QStringLiteral("net.lorvane.tests.own-keyring"));
    ASSERT_TRUE(keychain.set(QStringLiteral("account"), "secret").isSuccess());
    // The file must exist and differ from before. It is polled, so a write that reaches the disk
    // only after set has returned still counts.
    EXPECT_TRUE(waitUntil([&] { return !digest().isEmpty() && digest() != before; }, std::chrono::seconds(10)))
        << qPrintable(file);
    EXPECT_TRUE(keychain.removeAll().isSuccess());
}

} // namespace
