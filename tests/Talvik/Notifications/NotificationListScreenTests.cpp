#include "Core/API/Context/APIEnvironment.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UINavigationController.h"
#include "Shared/EnvConfig.h"
#include "Talvik/Notifications/NotificationsTableViewController.h"
#include "Talvik/Notifications/PushRouting.h"
#include "Talvik/Notifications/StoreNotification.h"
#include "tests/support/TestServer.h"
#include "tests/support/UITest.h"
#include "tests/support/Waiting.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QJsonObject entry(qint64 id, bool opened, const QString &subject = QStringLiteral("notify__feed_comment_mypost"))
{
    const QJsonObject ada{{"id", 5}, {"firstname", "Ada"}, {"lastname", "Lind"}};
    const QJsonObject bo{{"id", 6}, {"firstname", "Bo"}, {"lastname", "Ek"}};
    const QJsonObject data{{"post", QJsonObject{{"id", 100 + id}, {"author", bo}}},
                           {"comment", QJsonObject{{"id", id}, {"author", id % 2 ? ada : bo}}},
                           {"users", QJsonArray{ada}}};
    return QJsonObject{
        {"id", id},
        {"tag", QStringLiteral("t%1").arg(id)},
        {"is_opened", opened},
        {"subject", subject},
        {"text", "fallback"},
        {"created",
         QDateTime::currentDateTimeUtc().addSecs(-3600 * id).toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"))},
        {"data", QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact))}};
}

QByteArray page(const QJsonArray &notifications)
{
    return QJsonDocument(QJsonObject{{"result", 1000}, {"notifications", notifications}, {"countUnread", 3}})
        .toJson(QJsonDocument::Compact);
}

// The in-app alert of a notice while the app is in use.
class ActiveReceiver : public PushSubjectNotifyHandleable {
protected:
    bool isApplicationActive() const override { return true; }
};

class NotificationListScreen : public UITest, public ::testing::WithParamInterface<double> {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        UIFont::setFontScale(GetParam());
        EnvConfig::setLocalPortOverride(server.port());
        APIEnvironment::setSessionTokenSource([] { return std::optional<QString>("session-abc"); });
        (void)Store::current().removeAllObjects();
        Store::Notification::clearMemory();
        server.on("/notification/list", [this](const TestServer::Request &) {
            return TestServer::Reply{200, listReply};
        });
        server.on("/notification/dismissed", [this](const TestServer::Request &) {
            return TestServer::Reply{dismissStatus, "{\"result\":1000}"};
        });
    }
    void TearDown() override
    {
        screen.reset();
        UITest::TearDown();
        EnvConfig::setLocalPortOverride(0);
        APIEnvironment::setSessionTokenSource({});
        UIFont::setFontScale(1.0);
    }
    void showScreen()
    {
        screen = std::make_shared<NotificationsTableViewController>();
        show(std::make_shared<UINavigationController>(screen));
        ASSERT_TRUE(waitUntil([this] { return !server.requests("/notification/list").isEmpty(); }));
        waitUntil([this] { return !screen->refreshControl()->isRefreshing(); });
        settle();
    }
    QString shot(const QString &name) const
    {
        return QStringLiteral("notifications-%1-%2").arg(name).arg(GetParam(), 0, 'f', 1);
    }

    TestServer server;
    QByteArray listReply;
    int dismissStatus = 200;
    std::shared_ptr<NotificationsTableViewController> screen;
};

} // namespace

// New and Seen from the first page, a dismissed row moving to Seen, a refused dismissal coming back, and the
// "99+" header of a long New section.
TEST_P(NotificationListScreen, NewSeenDismissAndTheCountHeader)
{
    listReply = page({entry(1, false), entry(2, false), entry(3, false, "notify__contacts_birthdays"), entry(4, true),
                      entry(5, true), entry(6, false, "notify__feed_post_added")});
    showScreen();
    EXPECT_EQ(screen->newNotifications().size(), 3) << "new posts are never listed";
    EXPECT_EQ(screen->seenNotifications().size(), 2);
    saveScreenshot(shot("1-new-and-seen"));

    screen->dismiss({0, 0});
    EXPECT_EQ(screen->newNotifications().size(), 2);
    EXPECT_EQ(screen->seenNotifications().first().id, 1);
    ASSERT_TRUE(waitUntil([this] { return !server.requests("/notification/dismissed").isEmpty(); }));
    saveScreenshot(shot("2-dismissed-row"));

    dismissStatus = 500;
    screen->dismiss({0, 0});
    EXPECT_EQ(screen->newNotifications().size(), 1);
    ASSERT_TRUE(waitUntil([this] { return screen->newNotifications().size() == 2; }))
        << "a refused dismissal brings the notice back";

    QJsonArray many;
    for (int i = 1; i <= 100; ++i)
        many.append(entry(i, false));
    listReply = page(many);
    screen->refresh();
    ASSERT_TRUE(waitUntil([this] { return screen->newNotifications().size() == 100; }));
    waitUntil([this] { return !screen->refreshControl()->isRefreshing(); });
    saveScreenshot(shot("3-99-plus-header"));

    // An empty first page leaves nothing of the old list.
    listReply = page({});
    screen->refresh();
    ASSERT_TRUE(waitUntil([this] { return screen->newNotifications().isEmpty(); }));
    EXPECT_TRUE(Store::Notification::list().isEmpty());
}

TEST_P(NotificationListScreen, InAppAlertOfANotice)
{
    listReply = page({entry(4, true)});
    showScreen();
    Notification notice = JSONDecoder::apiDecoder().decode<Notification>(QJsonValue(entry(7, false))).value();
    ActiveReceiver receiver;
    receiver.handle(notice, PushSubject::Notify::newCommentMyPost);
    saveScreenshot(shot("4-in-app-alert"));
}

INSTANTIATE_TEST_SUITE_P(FontScales, NotificationListScreen, ::testing::Values(1.0, 2.0));
