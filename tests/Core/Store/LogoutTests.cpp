/*
 * Checks what a logout removes, what it leaves, and that a slow keyring does not stall the main
 * thread meanwhile. Each test puts an in-memory keychain in place, sets up an account, calls
 * User::logout and turns the event loop until the completion or the announcement arrives. The two
 * slow cases measure the main thread while the keychain is busy. Keychain, logout steps, server
 * port and observers are shared by the process, so each test puts back what it replaced.
 */
#include "Core/Module/Cache/ImageCache.h"
#include "Core/Module/Defaults/Defaults.h"
#include "Core/Module/File/File.h"
#include "Core/Module/File/FileManagerExt.h"
#include "Core/Module/Keychain/Keychain.h"
#include "Core/Module/Notification/NotificationName.h"
#include "Core/Store/Logout.h"
#include "Core/Store/PendingPostStore.h"
#include "Core/Store/User/StoreUser.h"
#include "Platform/Foundation/Keychain.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Shared/EnvConfig.h"
#include "tests/support/MainThreadGaps.h"
#include "tests/support/SlowKeychain.h"
#include "tests/support/TestServer.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Builds a record by decoding the smallest valid one, so that only the id, file and status given
// here are set. The id comes from the store's counter and replaces the 0.
PendingPostPtr pending(const QUrl &file, PendingPostStatus status)
{
    auto post = JSONDecoder().decode<PendingPostPtr>(QByteArray(R"({"id":0})")).value();
    post->setId(PendingPostStore::nextId());
    post->setFile(file.toString());
    post->setStatus(status);
    return post;
}

// Fills every place an account leaves traces in, logs out, and then tells apart what belonged to
// the account from what belongs to the installation.
TEST(Logout, ClearsTheAccountAndKeepsTheInstallation)
{
    Platform::Keychain::setShared(std::make_shared<Platform::InMemoryKeychain>());
    // Read before the logout, because the check below is that the same identifier survives, not
    // merely that there is one.
    const auto identifier = Keychain::identifier();
    Keychain::setSession(QStringLiteral("token"));
    Defaults::setHasLaunched(true);
    Defaults::setInviteToken(QStringLiteral("invite"));
    Defaults::received(QStringLiteral("LinkListResponse"));
    Store::User::setCurrent(JSONDecoder::apiDecoder().decode<UserPtr>(QByteArray(R"({"id":9})")).value());
    ImageCache::put(std::make_shared<CacheableImage>(QImage(1, 1, QImage::Format_RGB32)),
                    QStringLiteral("media_x_96s.jpg"));

    // These two files lie directly in the app's container, which marks them as copies the app may
    // delete.
    const File appCopy(QUrl::fromLocalFile(QDir(FileManagerExt::containerURL().toLocalFile()).filePath("1.png")));
    const File shareCopy(QUrl::fromLocalFile(QDir(FileManagerExt::containerURL().toLocalFile()).filePath("2.mov")));
    // Outside the container, so this file stands for one of the user's own. The logout must drop
    // its record but leave the file alone.
    QTemporaryDir elsewhere(QDir::homePath() + QStringLiteral("/notours-XXXXXX"));
    const File notOurs(QUrl::fromLocalFile(elsewhere.filePath("photo.jpg")));
    for (const File *f : {&appCopy, &shareCopy, &notOurs})
        f->write(QByteArray("media"));
    // The app's list and the share list are both filled, with one container copy in each, so that
    // clearing only one of them would be noticed.
    PendingPostStore::setAll(
        {pending(appCopy.url(), PendingPostStatus::failed), pending(notOurs.url(), PendingPostStatus::waiting)});
    PendingPostStore::addOmbrinePost(pending(shareCopy.url(), PendingPostStatus::ombrine_pending));

    // The program's steps that run once the store is cleared, in their order.
    struct RecordedSteps : LogoutSteps {
        // The first two steps are left empty and unrecorded, so the list checked below holds just
        // the two that follow the clearing of the store.
        void endAccount() override { }
        void endCalls() override { }
        void removeWebData() override { taken.push_back("removeWebData"); }
        void resetBadge() override { taken.push_back("resetBadge"); }
        std::vector<std::string> taken;
    };
    // The test keeps its own reference, so the recorded steps can still be read after the logout.
    const auto steps = std::make_shared<RecordedSteps>();
    LogoutSteps::install(steps);
    bool announced = false;
    // The observer refers to a local variable, so it has to be removed before the test returns.
    const auto token = Platform::NotificationCenter::defaultCenter().addObserver(
        NotificationNameExt::logout(), [&](const Platform::Notification &) { announced = true; });

    bool loggedOut = false;
    User::logout([&] {
        // The account has ended, and been announced, when the completion runs.
        EXPECT_TRUE(announced);
        loggedOut = true;
    });
    ASSERT_TRUE(waitUntil([&] { return loggedOut; }));

    EXPECT_TRUE(announced);
    EXPECT_EQ(steps->taken, std::vector<std::string>({"removeWebData", "resetBadge"}));
    EXPECT_EQ(Keychain::session(), std::nullopt);
    // The identifier, the launched flag and the record of received responses belong to the
    // installation and stay, while the session and the invite token go.
    EXPECT_EQ(Keychain::identifier(), identifier);
    EXPECT_TRUE(Defaults::hasLaunched());
    EXPECT_EQ(Defaults::inviteToken(), std::nullopt);
    EXPECT_TRUE(Defaults::lastReceived(QStringLiteral("LinkListResponse")));
    // The stored user must be gone as well as the one in memory, or the next launch would find the
    // old account again.
    EXPECT_TRUE(Store::current().data(CachingKey::currentUser()).isFailure());
    EXPECT_EQ(Store::User::current(), nullptr);
    EXPECT_TRUE(PendingPostStore::all().isEmpty());
    EXPECT_TRUE(PendingPostStore::ombrineAll().isEmpty());
    EXPECT_FALSE(appCopy.initialized());
    EXPECT_FALSE(shareCopy.initialized());
    EXPECT_TRUE(notOurs.initialized());
    // The memory cache is already empty when the completion runs; only the file on disk may follow
    // later.
    EXPECT_EQ(ImageCache::shared().object(QStringLiteral("media_x_96s.jpg")), nullptr);
    // The files go on the image-cache queue; wait for them.
    waitUntil([] { return !QFile::exists(*ImageCache::filePath(QStringLiteral("media_x_96s.jpg"))); });
    EXPECT_EQ(ImageCache::get(QStringLiteral("media_x_96s.jpg")), nullptr);

    Platform::NotificationCenter::defaultCenter().removeObserver(token);
    LogoutSteps::install(nullptr);
    Platform::Keychain::setShared(nullptr);
}

// A keyring that takes five seconds to remove the session, as one that asks to be unlocked does: the main thread goes
// on handling events meanwhile, and the account has ended (and is announced) once the keyring has answered.
TEST(Logout, ASlowKeyringNeverHoldsUpTheMainThread)
{
    struct SlowKeychain : Platform::InMemoryKeychain {
        Platform::Result<Platform::Unit, Platform::KeychainError> remove(const QString &account) override
        {
            // Only removing the session is slow, so the other items cannot add to the delay. The
            // flag is raised just around the sleep and marks the stretch in which the main thread
            // is observed.
            if (account.endsWith(QStringLiteral(":session"))) {
                busy = true;
                std::this_thread::sleep_for(5s);
                busy = false;
            }
            return InMemoryKeychain::remove(account);
        }
        // Atomic, because the removal is expected to run on another thread while the main thread
        // reads the flag.
        std::atomic<bool> busy{false};
    };
    const auto keychain = std::make_shared<SlowKeychain>();
    Platform::Keychain::setShared(keychain);
    Keychain::setSession(QStringLiteral("token"));
    Store::User::setCurrent(JSONDecoder::apiDecoder().decode<UserPtr>(QByteArray(R"({"id":9})")).value());
    bool announced = false;
    const auto token = Platform::NotificationCenter::defaultCenter().addObserver(
        NotificationNameExt::logout(), [&](const Platform::Notification &) { announced = true; });

    MainThreadGaps gaps([&] { return keychain->busy.load(); });
    // No completion is passed here, so the test waits for the announcement and shows that it comes
    // without one.
    User::logout();
    ASSERT_TRUE(waitUntil([&] { return announced; }));
    gaps.print("logout, a keyring that answers after 5 s");
    // Any turn of the main thread while the flag is up is enough. A removal on the main thread
    // itself would leave the count at 0.
    EXPECT_GT(gaps.turnsWhileHeld(), 0) << "the main thread turns while the keyring takes its time";
    EXPECT_EQ(Keychain::session(), std::nullopt);
    EXPECT_TRUE(Store::current().data(CachingKey::currentUser()).isFailure());
    EXPECT_EQ(Store::User::current(), nullptr);

    Platform::NotificationCenter::defaultCenter().removeObserver(token);
    Platform::Keychain::setShared(nullptr);
}

// The server hears of the end with the session it ends, read while the main thread goes on handling events when the
// keyring takes five seconds to hand it over, in a program that keeps its items as the app does; the account ends all
// the same.
TEST(Logout, TheSessionEndsOnTheServerWithoutHoldingUpTheMainThread)
{
    TestServer server;
    // Gives the logout's request an answer, so the server's side of the exchange can complete.
    server.on(QStringLiteral("/session/destroy"), TestServer::Reply{200, R"({"result":1000})"});
    EnvConfig::setLocalPortOverride(server.port());
    const auto keychain = std::make_shared<SlowKeychain>(QStringLiteral(":session"), 5s);
    // Put straight into the keychain under its full account name, so this test does not itself
    // pass the session through the Keychain functions before the logout.
    keychain->set(QStringLiteral("net.lorvane.talvik:session"), "token");
    Platform::Keychain::setShared(keychain);
    Keychain::keepItemsInMemory();
    bool loggedOut = false;

    MainThreadGaps gaps([&] { return keychain->busy.load(); });
    User::logout([&] { loggedOut = true; });
    ASSERT_TRUE(waitUntil([&] { return loggedOut; }));
    // Waited for separately from the completion, since the end of the logout alone does not show
    // that the request has arrived.
    ASSERT_TRUE(server.waitForRequests(1));
    gaps.print("logout's end of the session on the server, a keyring that answers after 5 s");
    EXPECT_GT(gaps.turnsWhileHeld(), 0) << "the main thread turns while the keyring takes its time";
    // The header must carry the session that is being ended, so it has to be read before the
    // keychain entry is removed.
    EXPECT_EQ(server.requests(QStringLiteral("/session/destroy")).value(0).header("x-auth-session"), "token");
    EXPECT_EQ(Keychain::session(), std::nullopt);

    // These settings hold for the whole process. Left in place, they would send later tests to a
    // server that is gone and keep their items in memory.
    Keychain::keepItemsInMemory(false);
    EnvConfig::setLocalPortOverride(0);
    Platform::Keychain::setShared(nullptr);
}

} // namespace
