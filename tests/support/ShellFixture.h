#pragma once

#include "Platform/Foundation/NotificationCenter.h"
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

// Links the program hands to the desktop (browser, mail, store), recorded instead of opened.
class OpenedLinks : public QObject {
    Q_OBJECT
public:
    OpenedLinks();
    ~OpenedLinks() override;
    QList<QUrl> urls;

public slots:
    void open(const QUrl &url) { urls << url; }
};

// A clean installation talking to a test server: in-memory keychain, empty settings (never launched), no hooks,
// links to the desktop recorded, and the names of the notifications posted meanwhile.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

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
