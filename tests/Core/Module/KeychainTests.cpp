#include "Core/Model/Media.h"
#include "Core/Module/Defaults/Defaults.h"
#include "Core/Module/File/FileManagerExt.h"
#include "Core/Module/Keychain/Keychain.h"
#include "Core/Module/Notification/NotificationName.h"
#include "Core/Store/User/StoreUser.h"
#include "Platform/Foundation/Keychain.h"
#include "Shared/EnvConfig.h"

#include <gtest/gtest.h>

#include <QFile>

#include <atomic>

namespace {

class KeychainTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        keychain = std::make_shared<Platform::InMemoryKeychain>();
        Platform::Keychain::setShared(keychain);
        token = Platform::NotificationCenter::defaultCenter().addObserver(
            NotificationNameExt::userUpdate(), [this](const UserPtr &user) { updates.push_back(user); });
    }
    void TearDown() override
    {
        Platform::NotificationCenter::defaultCenter().removeObserver(token);
        Platform::Keychain::setShared(nullptr);
    }

    std::shared_ptr<Platform::InMemoryKeychain> keychain;
    Platform::NotificationCenter::ObserverToken token;
    std::vector<UserPtr> updates;
};

TEST_F(KeychainTest, ItemsUnderTheirAccounts)
{
    EXPECT_TRUE(Keychain::set(QStringLiteral(""), QStringLiteral("session")));
    EXPECT_EQ(Keychain::session(), QString(""));
    EXPECT_EQ(keychain->get("net.lorvane.talvik:session").value(), QByteArray());
    Keychain::setSession(QStringLiteral("first"));
    Keychain::setSession(QStringLiteral("second"));
    EXPECT_EQ(Keychain::session(), QStringLiteral("second"));
    Keychain::setSession(std::nullopt);
    EXPECT_EQ(Keychain::session(), std::nullopt);
    EXPECT_FALSE(Keychain::unset(QStringLiteral("session")));
    EXPECT_FALSE(Keychain::set(QStringLiteral("x"), std::nullopt));
    EXPECT_FALSE(Keychain::unset(std::nullopt));
    keychain->set("net.lorvane.talvik:mediaKey", QByteArray("\xFF\xFE"));
    EXPECT_EQ(Keychain::mediaKey(), std::nullopt);
}

TEST_F(KeychainTest, IdentifierIsMadeOnceAndSurvivesClear)
{
    const auto first = Keychain::identifier();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), 36);
    EXPECT_EQ(*first, first->toUpper());
    Keychain::setSession(QStringLiteral("s"));
    Keychain::setPimbrelSession(QStringLiteral("p"));
    Keychain::setUserID(42);
    Keychain::clear();
    EXPECT_EQ(Keychain::session(), std::nullopt);
    EXPECT_EQ(Keychain::pimbrelSession(), std::nullopt);
    EXPECT_EQ(Keychain::identifier(), first);
    EXPECT_EQ(Keychain::userID(), 42);
}

TEST_F(KeychainTest, UserIDParsesDecimalTextAndAnnouncesWrites)
{
    Store::current().removeAllObjects();
    Store::User::setList({JSONDecoder::apiDecoder().decode<UserPtr>(QByteArray(R"({"id":42})")).value()});
    for (const char *text : {"", "42abc", " 42"}) {
        keychain->set("net.lorvane.talvik:userID", QByteArray(text));
        EXPECT_EQ(Keychain::userID(), std::nullopt) << text;
    }
    Keychain::setUserID(42);
    EXPECT_EQ(keychain->get("net.lorvane.talvik:userID").value(), QByteArray("42"));
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0]->id(), 42);
    EXPECT_EQ(Keychain::user()->id(), 42);
    Keychain::setUserID(std::nullopt);
    Keychain::setUser(nullptr);
    EXPECT_EQ(Keychain::userID(), 42);
    EXPECT_EQ(updates.size(), 1u);
}

TEST_F(KeychainTest, LegacyItemsAreReadThroughTheStrictArchiveReader)
{
    auto legacy = std::make_shared<Platform::InMemoryKeychain>();
    Keychain::Migration::setLegacyKeychain([legacy](const QString &) { return legacy; });
    EXPECT_EQ(Keychain::Migration::read("LVDeviceAccount", "LVDeviceService", "uuid").value, std::nullopt);
    legacy->set("LVDeviceAccount", QByteArray("not an archive"));
    const auto migration = Keychain::Migration::read("LVDeviceAccount", "LVDeviceService", "uuid");
    EXPECT_EQ(migration.value, std::nullopt);
    migration.unset();
    EXPECT_TRUE(legacy->get("LVDeviceAccount").isFailure());
    migration.unset();
    Keychain::Migration::setLegacyKeychain(nullptr);
}

// The previous client's items are read once, from the keyrings they live in; replaced keyrings are read anew, so
// that what one test's keyrings held never stands for another's.
TEST_F(KeychainTest, LegacyItemsAreReadOncePerSourceOfKeyrings)
{
    struct CountingKeychain : Platform::InMemoryKeychain {
        std::atomic<int> reads{0};
        Platform::Result<QByteArray, Platform::KeychainError> get(const QString &account) override
        {
            ++reads;
            return InMemoryKeychain::get(account);
        }
    };
    const auto first = std::make_shared<CountingKeychain>();
    Keychain::Migration::setLegacyKeychain([first](const QString &) { return first; });
    const Keychain::Migration &read = Keychain::Migration::session();
    Keychain::Migration::session();
    EXPECT_EQ(first->reads, 1);

    const auto second = std::make_shared<CountingKeychain>();
    Keychain::Migration::setLegacyKeychain([second](const QString &) { return second; });
    Keychain::Migration::session();
    Keychain::Migration::session();
    EXPECT_EQ(second->reads, 1);
    EXPECT_EQ(first->reads, 1);
    // What was handed out before stays readable.
    EXPECT_EQ(read.value, std::nullopt);
    Keychain::Migration::setLegacyKeychain(nullptr);
}

TEST_F(KeychainTest, MediaLinksCarryTheSessionInTheirQuery)
{
    const Media media = JSONDecoder().decode<Media>(QByteArray(R"({"id":1,"key":"k y","type":"image/jpeg"})")).value();
    EXPECT_EQ(media.getPublicURL(QStringLiteral("720w.jpg")), std::nullopt);
    Keychain::setSession(QStringLiteral("a/b+c="));
    const auto link = media.getPublicURL(QStringLiteral("720w.jpg"));
    ASSERT_TRUE(link);
    EXPECT_EQ(link->toString(QUrl::FullyEncoded),
              EnvConfig::baseUrlTessaly()
                  + "/media/download_redirect?media_key=k%20y&session=a%2Fb%2Bc%3D&size=720w.jpg");
}

} // namespace

namespace {

// Counts the reads that reach the keychain; can be made to answer as if no Secret Service were there, or as a
// locked keyring that refuses removals.
class CountingKeychain : public Platform::InMemoryKeychain {
public:
    Platform::Result<QByteArray, Platform::KeychainError> get(const QString &account) override
    {
        ++reads;
        if (unavailable)
            return Platform::Result<QByteArray, Platform::KeychainError>::failure(
                {Platform::KeychainError::Kind::serviceUnavailable, QStringLiteral("down")});
        return InMemoryKeychain::get(account);
    }
    Platform::Result<Platform::Unit, Platform::KeychainError> remove(const QString &account) override
    {
        if (refusesRemoval)
            return Platform::Result<Platform::Unit, Platform::KeychainError>::failure(
                {Platform::KeychainError::Kind::accessDenied, QStringLiteral("locked")});
        return InMemoryKeychain::remove(account);
    }
    bool holdsSession() { return InMemoryKeychain::get("net.lorvane.talvik:session").isSuccess(); }
    int reads = 0;
    bool unavailable = false;
    bool refusesRemoval = false;
};

} // namespace

// The app's process reads each item once and knows its own writes; a failed read, another keychain and removeAll
// send the next read to the keychain again.
TEST(KeychainKeptItems, EachItemIsReadOnceAndWritesAreKnown)
{
    auto keychain = std::make_shared<CountingKeychain>();
    Platform::Keychain::setShared(keychain);
    Keychain::keepItemsInMemory();
    keychain->set("net.lorvane.talvik:session", "s1");

    EXPECT_EQ(Keychain::session(), QStringLiteral("s1"));
    EXPECT_EQ(Keychain::session(), QStringLiteral("s1"));
    EXPECT_EQ(Keychain::mediaKey(), std::nullopt);
    EXPECT_EQ(Keychain::mediaKey(), std::nullopt);
    EXPECT_EQ(keychain->reads, 2);

    Keychain::setSession(QStringLiteral("s2"));
    EXPECT_EQ(Keychain::session(), QStringLiteral("s2"));
    Keychain::clear();
    EXPECT_EQ(Keychain::session(), std::nullopt);
    EXPECT_EQ(keychain->reads, 2);

    const QString spare = QStringLiteral("spare");
    keychain->unavailable = true;
    EXPECT_EQ(Keychain::get(spare), std::nullopt);
    keychain->unavailable = false;
    keychain->set("net.lorvane.talvik:spare", "Ann");
    EXPECT_EQ(Keychain::get(spare), QStringLiteral("Ann"));
    EXPECT_EQ(keychain->reads, 4);

    EXPECT_TRUE(Keychain::unsetAll());
    keychain->set("net.lorvane.talvik:spare", "Eva");
    EXPECT_EQ(Keychain::get(spare), QStringLiteral("Eva"));

    auto other = std::make_shared<CountingKeychain>();
    Platform::Keychain::setShared(other);
    EXPECT_EQ(Keychain::get(spare), std::nullopt);
    EXPECT_EQ(other->reads, 1);

    Keychain::keepItemsInMemory(false);
    Platform::Keychain::setShared(nullptr);
}

// Where the program keeps its items, whether someone is logged in is answered from what the last read or write of
// the session left, without a keychain read; elsewhere (or with nothing recorded) the keychain is read.
TEST(KeychainKeptItems, HasSessionAnswersFromTheLastKnownSessionWithoutReading)
{
    auto keychain = std::make_shared<CountingKeychain>();
    Platform::Keychain::setShared(keychain);
    Defaults::setSessionStored(std::nullopt);
    keychain->set("net.lorvane.talvik:session", "s1");
    EXPECT_TRUE(Keychain::hasSession());
    EXPECT_EQ(Defaults::sessionStored(), std::nullopt);
    EXPECT_EQ(keychain->reads, 1);

    Keychain::keepItemsInMemory();
    EXPECT_TRUE(Keychain::hasSession());
    EXPECT_EQ(Defaults::sessionStored(), true);
    EXPECT_EQ(keychain->reads, 2);

    // A new run: nothing kept yet, the record answers.
    Keychain::keepItemsInMemory();
    EXPECT_TRUE(Keychain::hasSession());
    EXPECT_EQ(keychain->reads, 2);

    Keychain::setSession(QString());
    EXPECT_FALSE(Keychain::hasSession());
    Keychain::setSession(QStringLiteral("s2"));
    EXPECT_TRUE(Keychain::hasSession());
    Keychain::clear();
    EXPECT_FALSE(Keychain::hasSession());

    // The keyring lost the item behind the program's back: the first read of the session corrects the record.
    Keychain::setSession(QStringLiteral("s3"));
    keychain->remove("net.lorvane.talvik:session");
    Keychain::keepItemsInMemory();
    EXPECT_TRUE(Keychain::hasSession());
    EXPECT_EQ(Keychain::session(), std::nullopt);
    EXPECT_FALSE(Keychain::hasSession());
    EXPECT_EQ(keychain->reads, 3);

    Keychain::keepItemsInMemory(false);
    Defaults::setSessionStored(std::nullopt);
    Platform::Keychain::setShared(nullptr);
}

// A session read that fails (the keyring locked or not answering) says nothing about whether someone is logged in:
// once the keyring answers again, in this run or the next, the person is still logged in.
TEST(KeychainKeptItems, AFailedSessionReadDoesNotRecordALogout)
{
    auto keychain = std::make_shared<CountingKeychain>();
    Platform::Keychain::setShared(keychain);
    Keychain::keepItemsInMemory();
    Keychain::setSession(QStringLiteral("s1"));

    Keychain::keepItemsInMemory();
    keychain->unavailable = true;
    EXPECT_EQ(Keychain::session(), std::nullopt);
    keychain->unavailable = false;
    EXPECT_TRUE(Keychain::hasSession());

    Keychain::keepItemsInMemory();
    EXPECT_TRUE(Keychain::hasSession());
    EXPECT_EQ(Keychain::session(), QStringLiteral("s1"));

    Keychain::keepItemsInMemory(false);
    Defaults::setSessionStored(std::nullopt);
    Platform::Keychain::setShared(nullptr);
}

// The installation's identity is only made when the keychain says it holds none: a read that failed (the keyring
// slow or locked) must not replace it, and the requests of that run still carry one identifier.
TEST(KeychainKeptItems, AFailedReadKeepsTheInstallationIdentifier)
{
    auto keychain = std::make_shared<CountingKeychain>();
    Platform::Keychain::setShared(keychain);
    keychain->set("net.lorvane.talvik:identifier", "ID-1");

    keychain->unavailable = true;
    const auto duringFailure = Keychain::identifier();
    ASSERT_TRUE(duringFailure);
    EXPECT_EQ(Keychain::identifier(), duringFailure);
    keychain->unavailable = false;
    EXPECT_EQ(keychain->InMemoryKeychain::get("net.lorvane.talvik:identifier").value(), QByteArray("ID-1"));
    EXPECT_EQ(Keychain::identifier(), QStringLiteral("ID-1"));

    Platform::Keychain::setShared(nullptr);
}

// A login recorded as ended from outside the program (the development run ends the login of a demo family its
// backend no longer serves) is not taken up at the next start, though the program last knew it stored; that start
// removes it from the keyring.
TEST(KeychainKeptItems, ALoginRecordedAsEndedOutsideIsNotTakenUp)
{
    auto keychain = std::make_shared<CountingKeychain>();
    Platform::Keychain::setShared(keychain);
    Keychain::keepItemsInMemory();
    Keychain::setSession(QStringLiteral("old"));
    ASSERT_EQ(Defaults::sessionStored(), true);
    QFile record(FileManagerExt::containerURL().toLocalFile() + QStringLiteral("/.ended-sessions"));
    ASSERT_TRUE(record.open(QIODevice::WriteOnly));
    record.write("*\n");
    record.close();

    Keychain::keepItemsInMemory();
    EXPECT_FALSE(Keychain::hasSession());
    EXPECT_EQ(Keychain::session(), std::nullopt);
    EXPECT_TRUE(Keychain::finishLogout());
    EXPECT_FALSE(keychain->holdsSession());
    Keychain::setSession(QStringLiteral("new"));
    Keychain::keepItemsInMemory();
    EXPECT_TRUE(Keychain::hasSession()) << "the next login is kept";
    EXPECT_EQ(Keychain::session(), QStringLiteral("new"));

    Keychain::keepItemsInMemory(false);
    Keychain::clear();
    Defaults::setSessionStored(std::nullopt);
    Platform::Keychain::setShared(nullptr);
}

// A logout whose removal the keyring refuses (locked, failing) stays a logout: neither this run, nor the next start,
// nor the share program reads the session again; each start asks the keyring again until it takes the removal.
TEST(KeychainKeptItems, ALogoutTheKeyringRefusedDoesNotComeBack)
{
    auto keychain = std::make_shared<CountingKeychain>();
    Platform::Keychain::setShared(keychain);
    Keychain::keepItemsInMemory();
    Keychain::setSession(QStringLiteral("old"));
    Keychain::setMediaKey(QStringLiteral("m"));
    keychain->refusesRemoval = true;

    Keychain::clear();
    ASSERT_TRUE(keychain->holdsSession());
    EXPECT_EQ(Keychain::session(), std::nullopt) << "this run";
    EXPECT_FALSE(Keychain::hasSession());
    Keychain::keepItemsInMemory();
    EXPECT_FALSE(Keychain::hasSession()) << "the next start";
    EXPECT_EQ(Keychain::session(), std::nullopt);
    Keychain::keepItemsInMemory(false);
    EXPECT_EQ(Keychain::session(), std::nullopt) << "the share program";
    EXPECT_EQ(Keychain::get(QStringLiteral("session")), std::nullopt);

    Keychain::keepItemsInMemory();
    EXPECT_FALSE(Keychain::finishLogout());
    EXPECT_EQ(Keychain::session(), std::nullopt) << "still ended after a retry the keyring refused";
    keychain->refusesRemoval = false;
    Keychain::keepItemsInMemory();
    EXPECT_TRUE(Keychain::finishLogout());
    EXPECT_FALSE(keychain->holdsSession());
    EXPECT_EQ(Keychain::mediaKey(), std::nullopt) << "the rest of the account goes with it";

    // Nothing is left that could end the next login's session.
    Keychain::setSession(QStringLiteral("old"));
    Keychain::keepItemsInMemory(false);
    EXPECT_EQ(Keychain::session(), QStringLiteral("old"));

    Keychain::clear();
    Defaults::setSessionStored(std::nullopt);
    Platform::Keychain::setShared(nullptr);
}

// A login after such a logout, before the keyring took the removal, is a session of its own; so is one whose logout
// could not even read the session it ended.
TEST(KeychainKeptItems, ALoginAfterARefusedLogoutKeepsItsSession)
{
    for (const bool unreadableAtLogout : {false, true}) {
        SCOPED_TRACE(unreadableAtLogout ? "session unreadable at logout" : "session known at logout");
        auto keychain = std::make_shared<CountingKeychain>();
        Platform::Keychain::setShared(keychain);
        keychain->set("net.lorvane.talvik:session", "old");
        Keychain::keepItemsInMemory();
        keychain->refusesRemoval = true;
        keychain->unavailable = unreadableAtLogout;
        Keychain::clear();
        keychain->unavailable = false;
        Keychain::keepItemsInMemory();
        ASSERT_EQ(Keychain::session(), std::nullopt);

        ASSERT_TRUE(Keychain::setSession(QStringLiteral("new")));
        EXPECT_EQ(Keychain::session(), QStringLiteral("new"));
        Keychain::keepItemsInMemory();
        EXPECT_TRUE(Keychain::hasSession());
        EXPECT_TRUE(Keychain::finishLogout());
        Keychain::keepItemsInMemory(false);
        EXPECT_EQ(Keychain::session(), QStringLiteral("new"));

        keychain->refusesRemoval = false;
        Keychain::clear();
        Defaults::setSessionStored(std::nullopt);
    }
    Platform::Keychain::setShared(nullptr);
}
