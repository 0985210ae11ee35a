#include "Platform/Push/DesktopNotifications.h"
#include "Platform/Push/PushChannel.h"
#include "Talvik/Notifications/PushService.h"
#include "Talvik/Notifications/StoreNotification.h"
#include "tests/e2e-support/E2EBackend.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>

namespace {

// A stand-in for the desktop's notification service: records each notice and hands out ids.
class FakeNotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Shown {
        QString summary;
        QString body;
        QStringList actions;
        uint replaces = 0;
        bool silent = false;
    };
    QList<Shown> shown;

public slots:
    uint Notify(const QString &, uint replaces, const QString &, const QString &summary, const QString &body,
                const QStringList &actions, const QVariantMap &hints, int)
    {
        shown.append({summary, body, actions, replaces, hints.value("suppress-sound").toBool()});
        return replaces ? replaces : uint(shown.size());
    }
    void CloseNotification(uint) { }
    QStringList GetCapabilities() { return {QStringLiteral("actions"), QStringLiteral("body")}; }
};

// A session bus of the test's own, so that no desktop and no other test sees the notices.
class PrivateBus {
public:
    PrivateBus()
    {
        daemon.start(QStringLiteral("dbus-daemon"),
                     {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (daemon.waitForStarted(3000) && daemon.waitForReadyRead(3000))
            address = QString::fromUtf8(daemon.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("app"));
        QDBusConnection::disconnectFromBus(QStringLiteral("fake"));
        daemon.kill();
        daemon.waitForFinished(3000);
    }
    QProcess daemon;
    QString address;
};

// The app's push road with the window never active and screens recorded instead of opened.
class InactiveService : public PushService {
public:
    using PushService::PushService;
    QStringList opened;

protected:
    bool hasSession() const override { return true; }
    bool isApplicationActive() const override { return false; }
    void presentStoryboard(const QString &storyboard, const std::any &object) override
    {
        const auto *data = std::any_cast<QVariantMap>(&object);
        opened << QStringLiteral("%1 %2").arg(storyboard, data ? data->value("postID").toString() : QString());
    }
};

} // namespace

// A new comment: the stream delivers it, it is acknowledged, stored and counted, shown as a desktop notice, and its
// "View" opens the post.
TEST(PushEndToEnd, NewCommentIsAcknowledgedStoredShownAndOpened)
{
    PrivateBus bus;
    if (bus.address.isEmpty())
        GTEST_SKIP() << "no dbus-daemon";
    QDBusConnection appBus = QDBusConnection::connectToBus(bus.address, QStringLiteral("app"));
    QDBusConnection fakeBus = QDBusConnection::connectToBus(bus.address, QStringLiteral("fake"));
    ASSERT_TRUE(appBus.isConnected() && fakeBus.isConnected());
    FakeNotificationService fake;
    ASSERT_TRUE(fakeBus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &fake,
                                       QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(fakeBus.registerService(QStringLiteral("org.freedesktop.Notifications")));

    E2EBackend backend;
    ASSERT_TRUE(backend.isRunning()) << qPrintable(backend.error());
    backend.logInApp();
    (void)Store::current().removeAllObjects();
    Store::Notification::clearMemory();
    QList<qint64> badges;
    Store::Notification::badgeSink() = [&](qint64 count) { badges << count; };

    InactiveService service(new Platform::DesktopNotifications(appBus));
    const QString session = backend.session();
    ASSERT_EQ(backend.post("/device/register", {{"client", "talvik"}, {"identifier", "e2e-device"}}, session).result(),
              1000);
    ASSERT_EQ(backend.post("/device/update", {{"identifier", "e2e-device"}, {"push_apn", service.tokenText()}}, session)
                  .result(),
              1000);
    service.channel().start(QUrl(backend.origin()), service.tokenText());
    ASSERT_TRUE(waitUntil([&] { return service.channel().isConnected(); }));

    const QJsonObject author{{"id", 3}, {"firstname", "Ada"}, {"lastname", "Lind"}};
    const QJsonObject payload{
        {"subject", "notify__feed_comment_mypost"},
        {"tag", "e2e-comment-1"},
        {"notify_id", "41"},
        {"text", "Ada commented"},
        {"data", QJsonObject{{"post", QJsonObject{{"id", 77}, {"author", author}}},
                             {"comment", QJsonObject{{"id", 5}, {"author", author}}}}},
        {"aps", QJsonObject{{"alert", QJsonObject{{"title", "New Comment!"}, {"body", "Ada commented"}}}}},
    };
    ASSERT_GE(backend.push(DevBackend::Demo::relativeId, payload), 1);

    uint noticeId = 0;
    QObject::connect(&service, &PushService::noticeShown, [&](uint id) { noticeId = id; });
    ASSERT_TRUE(waitUntil([&] { return noticeId != 0; }));
    ASSERT_EQ(fake.shown.size(), 1);
    EXPECT_EQ(fake.shown.first().summary, "New Comment!");
    EXPECT_EQ(fake.shown.first().actions, (QStringList{"default", "View"}));
    ASSERT_EQ(Store::Notification::list().size(), 1);
    EXPECT_EQ(Store::Notification::list().first().tag, "e2e-comment-1");
    EXPECT_TRUE(waitUntil([&] { return !badges.isEmpty(); }));
    EXPECT_TRUE(waitUntil([&] { return !backend.stored("push_events").isEmpty(); }));
    EXPECT_TRUE(service.opened.isEmpty()) << "nothing opens before the person asks";

    QDBusMessage action =
        QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                   QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("ActionInvoked"));
    action << noticeId << QStringLiteral("default");
    ASSERT_TRUE(fakeBus.send(action));
    ASSERT_TRUE(waitUntil([&] { return !service.opened.isEmpty(); }));
    EXPECT_EQ(service.opened, QStringList{"PostDetail 77"});
    Store::Notification::badgeSink() = {};
}

// A repeated announcement of the same post goes through the notice program and replaces the shown notice without
// sound; a program that fails leaves the push as it came.
TEST(PushEndToEnd, RepeatedNewPostReplacesTheShownNoticeSilently)
{
    PrivateBus bus;
    if (bus.address.isEmpty())
        GTEST_SKIP() << "no dbus-daemon";
    QDBusConnection appBus = QDBusConnection::connectToBus(bus.address, QStringLiteral("app"));
    QDBusConnection fakeBus = QDBusConnection::connectToBus(bus.address, QStringLiteral("fake"));
    FakeNotificationService fake;
    ASSERT_TRUE(fakeBus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &fake,
                                       QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(fakeBus.registerService(QStringLiteral("org.freedesktop.Notifications")));
    E2EBackend backend;
    ASSERT_TRUE(backend.isRunning()) << qPrintable(backend.error());
    backend.logInApp();
    (void)Store::current().removeAllObjects();
    Store::Notification::clearMemory();

    InactiveService service(new Platform::DesktopNotifications(appBus));
    service.servicePath = qEnvironmentVariable("TALVIK_TEST_BINARY_DIR")
                          + QStringLiteral("/TalvikNotificationServiceExtension/talvik-notification-service");
    const QString session = backend.session();
    backend.post("/device/register", {{"client", "talvik"}, {"identifier", "e2e-device-2"}}, session);
    backend.post("/device/update", {{"identifier", "e2e-device-2"}, {"push_apn", service.tokenText()}}, session);
    service.channel().start(QUrl(backend.origin()), service.tokenText());
    ASSERT_TRUE(waitUntil([&] { return service.channel().isConnected(); }));

    const auto announce = [&](const QString &tag) {
        backend.push(
            DevBackend::Demo::relativeId,
            QJsonObject{{"subject", "notify__feed_post_added"},
                        {"tag", tag},
                        {"notify_id", QString::number(tag.size())},
                        {"text", "Ada posted"},
                        {"data", QJsonObject{{"post", QJsonObject{{"id", 9}}}}},
                        {"aps", QJsonObject{{"alert", QJsonObject{{"body", "Ada posted"}}}, {"sound", "default"}}}});
    };
    announce("first");
    ASSERT_TRUE(waitUntil([&] { return fake.shown.size() == 1; }));
    waitUntil([] { return false; }, std::chrono::milliseconds(100));
    announce("second");
    ASSERT_TRUE(waitUntil([&] { return fake.shown.size() == 2; }, std::chrono::seconds(10)));
    EXPECT_FALSE(fake.shown[0].silent);
    EXPECT_TRUE(fake.shown[1].silent);
    EXPECT_EQ(fake.shown[1].replaces, 1u);

    service.servicePath = QStringLiteral("/bin/false");
    announce("third");
    ASSERT_TRUE(waitUntil([&] { return fake.shown.size() == 3; }, std::chrono::seconds(10)));
    EXPECT_FALSE(fake.shown[2].silent);
    EXPECT_EQ(fake.shown[2].body, "Ada posted");
}

#include "PushEndToEndTests.moc"
