#include "Core/Model/User.h"
#include "Core/Store/User/StoreUser.h"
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

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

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

class LateReplies : public ::testing::TestWithParam<LateReply> {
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
