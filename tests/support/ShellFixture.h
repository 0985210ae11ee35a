#pragma once

#include "Platform/Foundation/NotificationCenter.h"
#include "Talvik/Games/GameModels.h"
#include "tests/support/OpenedLinks.h"
#include "tests/support/QuietFeatures.h"
#include "tests/support/TestServer.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <vector>

class MainTabBarController;
class UIAlertController;
class UIViewController;
class UIWindow;

// What the shell asked of the features, as steps: "present <screen>[ <id or service>]" for what opens a screen, the
// link router's "checkInvite <token>", "videochat <token>", "tidewell <token>" and "game <game> <player> <room>",
// and, when switched on, the activation's, the social network kit's and a login's steps.
class RecordedFeatures : public QuietFeatures {
public:
    explicit RecordedFeatures(QStringList &into);

    // "requeueAll" or "requeueOmbrine", and "unread".
    bool activation = false;
    // "kit launched <link or none>", "kit opened <link>", "refresh" and "check" (noting the screen).
    bool kit = false;
    // "profile", "contacts", "notifications", and "links" or "links if stale".
    bool account = false;
    // What the foreground asks: whether a call screen is up.
    bool callUp = false;
    UIViewController *checkedOn = nullptr;

    void requeuePendingPosts(bool afterLaunch) override;
    void loadUnreadCount() override;
    bool openPost(const PostDetailData &data) override;
    void openContactPage(const AccountRef &account, qint64 userID) override;
    void openProfile(const AccountRef &account) override;
    void presentProfile(const AccountRef &account) override;
    void openInvite() override;
    void openSettings() override;
    void openIntegration(IntegrationService service) override;
    void openUsage(const AccountRef &account) override;
    void checkInvite(const QString &token) override;
    void joinVideochat(const QString &token) override;
    void connectTidewell(const QString &token) override;
    void openGameRoom(const QString &game, const QString &player, const QString &room) override;
    void openGameCenter() override { steps << QStringLiteral("game center"); }
    void showGameInvite(const GameInviteModel &invite, const std::shared_ptr<UIViewController> &over) override;
    void launched(const std::optional<QUrl> &link) override;
    void opened(const QUrl &url) override;
    void refreshLink() override;
    void checkDataAccess(UIViewController *screen) override;
    bool reopenAnsweredCall() override { return callUp; }
    void loadProfile(Account &account) override;
    void loadContacts(Account &account) override;
    void loadNotifications() override;
    void refreshLinkedAccounts(bool onlyWhenStale) override;

private:
    QStringList &steps;
};

// A clean installation talking to a test server: in-memory keychain, empty settings (never launched), quiet features,
// links to the desktop recorded, and the names of the notifications posted meanwhile.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The app's own features, as they were before the first test put quiet ones in their place.
    static const AppFeatures &realFeatures();
    // Starts recording the named notifications.
    void record(const std::vector<Platform::NotificationName> &names);
    // A login reply's body for the session token.
    static QByteArray loginReply(const QString &session);

    TestServer server;
    OpenedLinks opened;
    QStringList posted;

private:
    std::vector<Platform::NotificationCenter::ObserverToken> observers;
};

// The shell's screens shown in a window of their own, animations off; the window and its banners go at the end.
class ShellScreenTest : public ShellTest {
protected:
    void SetUp() override;
    void TearDown() override;

    void show(const std::shared_ptr<UIViewController> &root);
    // The tabs of a logged-in person whose plan is paused, shown (the paused card comes up over them).
    std::shared_ptr<MainTabBarController> showPausedTabs();
    UIViewController *top() const;
    // Saves the screen as shell-<name>-<font scale>.png.
    static void screenshot(const QString &name);
    // The alert shown in any window, if any.
    static UIAlertController *shownAlert();

    std::shared_ptr<UIWindow> window;
};
