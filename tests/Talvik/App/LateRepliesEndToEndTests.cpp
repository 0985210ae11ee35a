#include "Core/API/Provider/RequestScope.h"
#include "Core/Model/User.h"
#include "Core/Store/User/StoreUser.h"
#include "Platform/Foundation/FirstPaint.h"
#include "Platform/Network/URLRequest.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/Contacts/ContactsLoader.h"
#include "Talvik/Contacts/ProfileModel.h"
#include "Talvik/Feed/PostListLoader.h"
#include "Talvik/Feed/StorePost.h"
#include "Talvik/Games/StoreGames.h"
#include "Talvik/Notifications/NotificationListLoader.h"
#include "Talvik/Notifications/PushNotificationsReceivable.h"
#include "Talvik/Notifications/StoreNotification.h"
#include "Talvik/TargetType/GameAPI.h"
#include "Talvik/Tidewell/TidewellLoader.h"
#include "Talvik/Usage/UsageLoader.h"
#include "tests/e2e-support/E2EBackend.h"
#include "tests/support/NetworkLog.h"
#include "tests/support/NoAccount.h"
#include "tests/support/QuietFeatures.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QThread>

#include <functional>

using namespace std::chrono_literals;

namespace {

// A push as the stream brings it without its contents: the app asks /push/item for them by the tag.
class ContentsFetchingReceiver : public PushNotificationsReceivable {
public:
    QStringList opened;

protected:
    bool hasSession() const override { return true; }
    bool isApplicationActive() const override { return true; }
    void presentAlert(const std::optional<QString> &, const QString &message, std::function<void()>) override
    {
        opened << message;
    }
    void openPost(const PostDetailData &data) override { opened << QStringLiteral("post %1").arg(data.postID); }
    void openContactPage(qint64 id) override { opened << QStringLiteral("contact %1").arg(id); }
    void openLink(const QUrl &url) override { opened << url.toString(); }
};

// One kind of request for the logged-in relative: what asks for it, through the account it belongs to, and the
// path whose reply the backend holds back.
struct LateReply {
    const char *kind;
    QString path;
    std::function<void(Account &account, bool &told)> ask;
};

void PrintTo(const LateReply &row, std::ostream *out)
{
    *out << row.kind;
}

// The local backend with nobody logged in yet.
class AccountEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(backend.isRunning()) << qPrintable(backend.error());
        QuietFeatures::install(std::make_shared<QuietFeatures>());
        forgetTheAccount();
        Store::Games::clearMemory();
        // The contents the push below leaves out, which the first relative's device may fetch by its tag.
        backend.push(DevBackend::Demo::relativeId, {{"subject", "notify__feed_post_added"},
                                                    {"tag", "late-contents"},
                                                    {"data", QJsonObject{{"post", QJsonObject{{"id", 1}}}}}});
    }
    void TearDown() override { Account::end(); }

    static void logOut()
    {
        bool loggedOut = false;
        User::logout([&] { loggedOut = true; });
        ASSERT_TRUE(waitUntil([&] { return loggedOut; }));
    }
    qsizetype received(const QString &path)
    {
        qsizetype count = 0;
        for (const QJsonValue &call : backend.requests())
            if (call.toObject().value(QStringLiteral("path")).toString() == path)
                ++count;
        return count;
    }

    E2EBackend backend;
};

class LateReplies : public AccountEndToEnd, public ::testing::WithParamInterface<LateReply> { };

// A reply asked for by one relative that arrives after they have logged out and another relative has logged in
// reaches nothing of the next account: no store, no list, no completion, and the current user stays the new one.
TEST_P(LateReplies, AReplyForTheRelativeBeforeReachesNothingOfTheNext)
{
    const LateReply &row = GetParam();
    NetworkLog log;
    ASSERT_TRUE(backend.storeLogin(DevBackend::Demo::relativeId));
    Account *first = Account::current();
    ASSERT_TRUE(first);

    backend.holdNext(row.path);
    const qsizetype before = received(row.path);
    bool told = false;
    row.ask(*first, told);
    ASSERT_TRUE(waitUntil([&] { return received(row.path) > before; }, 10s)) << "the request never went out";

    logOut();
    ASSERT_TRUE(backend.storeLogin(DevBackend::Demo::secondRelativeId));
    ASSERT_TRUE(Account::current());
    const qsizetype ended = log.replies(row.path);
    backend.release(row.path);
    // Dropped when its account ended, or taken in now: either way its end is in the request layer's log.
    ASSERT_TRUE(waitUntil([&] { return log.replies(row.path) >= qMax<qsizetype>(ended, 1); }, 10s));
    settle();

    EXPECT_FALSE(told) << "whoever asked heard of the reply";
    ASSERT_TRUE(Store::User::current());
    EXPECT_EQ(Store::User::current()->id(), DevBackend::Demo::secondRelativeId) << "the current user";
    EXPECT_TRUE(Store::User::list().isEmpty()) << "contacts";
    EXPECT_TRUE(Store::Post::recentPosts().isEmpty()) << "recent posts";
    EXPECT_TRUE(Account::current()->feed().posts.isEmpty()) << "the feed";
    EXPECT_TRUE(Store::Notification::list().isEmpty()) << "notifications";
    EXPECT_EQ(Store::Notification::unreadCount(), 0) << "unread notifications";
    EXPECT_TRUE(Store::Games::rooms().isEmpty()) << "games";
}

// A request the account asks for in the turn its logout starts, while the request layer still holds it back (here
// until the window's first paint, as it holds every request at start), never goes out: its login has ended.
TEST_P(LateReplies, ARequestQueuedInTheTurnTheLogoutStartsNeverReachesTheServer)
{
    const LateReply &row = GetParam();
    NetworkLog log;
    ASSERT_TRUE(backend.storeLogin(DevBackend::Demo::relativeId));
    Account *account = Account::current();
    ASSERT_TRUE(account);
    const qsizetype before = received(row.path);

    bool told = false;
    bool loggedOut = false;
    Platform::FirstPaint::hold();
    row.ask(*account, told);
    User::logout([&] { loggedOut = true; });
    Platform::FirstPaint::release();
    // Its end is in the request layer's log, and the end of its session reached the backend.
    ASSERT_TRUE(waitUntil(
        [&] { return loggedOut && log.replies(row.path) >= 1 && received(QStringLiteral("/session/destroy")) >= 1; },
        10s));
    settle();
    EXPECT_EQ(received(row.path), before) << "it went out after its login had ended";
    EXPECT_FALSE(told) << "whoever asked heard of it";
}

// The same for a request already handed to the connections, waiting for one of them while all are busy: the one that
// comes free as the logout starts, before the account's requests are cut at the end of that turn, takes the request
// queued after it instead.
TEST_F(AccountEndToEnd, ARequestWaitingForAConnectionWhenTheLogoutStartsIsNeverWritten)
{
    ASSERT_TRUE(backend.storeLogin(DevBackend::Demo::relativeId));
    Account *account = Account::current();
    ASSERT_TRUE(account);
    const QString busy = QStringLiteral("/games/state");
    const QString freed = QStringLiteral("/games/board.svg");
    const QString asked = QStringLiteral("/user/profile_with_weather");
    const QString after = QStringLiteral("/dashboard");
    const auto get = [&](const QString &path) {
        return Platform::URLRequest::make(QUrl(backend.origin() + path), Platform::HTTPMethod::get, {}).value();
    };
    // Every connection the app keeps to one server, taken by requests of no account whose replies the backend holds.
    RequestScope others;
    backend.holdNext(busy, 5);
    backend.holdNext(freed, 1);
    for (int i = 0; i < 5; ++i)
        others.get(get(busy), {});
    others.get(get(freed), {});
    ASSERT_TRUE(waitUntil([&] { return received(busy) == 5 && received(freed) == 1; }, 10s));
    const qsizetype before = received(asked);

    bool told = false;
    account->profile().load([&told](auto) { told = true; });
    others.get(get(after), {});
    bool loggedOut = false;
    User::logout([&] { loggedOut = true; });
    // One connection comes free within the turn. The first request waiting takes it, and the next one takes the one
    // that follows, once the first has been answered; the turn goes on, without the event loop, until then.
    backend.release(freed);
    QElapsedTimer turn;
    turn.start();
    while (received(after) == 0 && turn.elapsed() < 30000)
        QThread::msleep(5);
    EXPECT_EQ(received(after), 1) << "the connection that came free was never taken";
    EXPECT_EQ(received(asked), before) << "written after its login had ended";

    backend.release(busy);
    ASSERT_TRUE(waitUntil([&] { return loggedOut; }));
    settle();
    EXPECT_EQ(received(asked), before);
    EXPECT_FALSE(told) << "whoever asked heard of it";
}

ContentsFetchingReceiver &receiver()
{
    static ContentsFetchingReceiver instance;
    return instance;
}

const LateReply lateReplies[] = {
    {"feed", "/feed/recent",
     [](Account &account, bool &told) {
         account.feed().reload(std::nullopt, nullptr, [&told](bool) { told = true; });
     }},
    {"notifications", "/notification/list",
     [](Account &account, bool &told) {
         account.notifications().reload(std::nullopt, nullptr, [&told](auto) { told = true; });
     }},
    {"contacts", "/user/contacts_with_weather",
     // A load its account's end cuts short is owed a "not loaded", which is no news of the reply.
     [](Account &account, bool &told) { account.contacts().reload([&told](bool loaded) { told = told || loaded; }); }},
    {"games", "/game/list_active_rooms", [](Account &, bool &) { GameAPIConsumer().refreshGamesCache(); }},
    {"usage", "/grandma/get_usage",
     [](Account &account, bool &told) {
         account.usage().load(DevBackend::Demo::tabletUserId, {}, [&told](auto) { told = true; });
     }},
    {"daily activity", "/connect/grandmas_list",
     [](Account &account, bool &told) { account.dailyActivity().load([&told](auto) { told = true; }); }},
    {"profile", "/user/profile_with_weather",
     [](Account &account, bool &told) { account.profile().load([&told](auto) { told = true; }); }},
    {"a push's contents", "/push/item",
     [](Account &, bool &told) {
         PushNotificationsReceivable::forgetHandledTags();
         receiver().handle(QVariantMap{{"subject", "notify__feed_post_added"},
                                       {"tag", "late-contents"},
                                       {"notify_id", "7"},
                                       {"text", "New photos"}},
                           PushNotificationsReceivable::Entry::received, [&told](auto fetched) {
                               told = told || fetched == PushNotificationsReceivable::FetchResult::newData;
                           });
     }},
};

INSTANTIATE_TEST_SUITE_P(Kinds, LateReplies, ::testing::ValuesIn(lateReplies), [](const auto &info) {
    QString name = QString::fromLatin1(info.param.kind);
    name.remove(QRegularExpression(QStringLiteral("[^A-Za-z]")));
    return name.toStdString();
});

} // namespace
