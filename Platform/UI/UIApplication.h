#pragma once

#include "Platform/Foundation/NotificationCenter.h"

#include <QObject>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <vector>

class UIWindow;

// The program's side of the application lifecycle, told by UIApplication.
class UIApplicationDelegate {
public:
    struct LaunchOptions {
        // A link handed to the program on its command line.
        QUrl url;
    };

    virtual ~UIApplicationDelegate() = default;
    virtual bool didFinishLaunching(const LaunchOptions &) { return true; }
    virtual void applicationDidBecomeActive() { }
    virtual void applicationWillResignActive() { }
    virtual void applicationDidEnterBackground() { }
    virtual void applicationWillEnterForeground() { }
    virtual void applicationWillTerminate() { }
    // The person asks to close the screen window; false keeps it open (the delegate then says why, or closes it
    // later itself).
    virtual bool windowShouldClose() { return true; }
    // A link handed to the running program; true when it was handled.
    virtual bool open(const QUrl &) { return false; }

    // The main window, which the delegate creates during launch.
    std::shared_ptr<UIWindow> window;
};

// The application object: lifecycle states mapped from the desktop (the screen window activated, deactivated,
// minimised, restored; the program quitting), links handed to the program, and opening links outside it.
class UIApplication : public QObject {
    Q_OBJECT
public:
    enum class State { active, inactive, background };

    static UIApplication &shared();

    // The lifecycle notifications, posted on the default notification centre without object, as the platform
    // names them.
    static const Platform::NotificationName &didBecomeActiveNotification();
    static const Platform::NotificationName &willResignActiveNotification();
    static const Platform::NotificationName &didEnterBackgroundNotification();
    static const Platform::NotificationName &willEnterForegroundNotification();
    static const Platform::NotificationName &willTerminateNotification();

    State applicationState() const { return state; }
    UIApplicationDelegate *delegate() const { return appDelegate.get(); }
    std::shared_ptr<UIWindow> keyWindow() const;
    std::vector<std::shared_ptr<UIWindow>> windows() const;

    // Launches with `delegate` (arguments as on the command line: a lone URL argument is the launch link), shows
    // the screen and runs the event loop until the program quits. When the program already runs for this person,
    // the link goes to that instance instead and this returns 0 at once.
    int run(std::shared_ptr<UIApplicationDelegate> delegate, const QStringList &arguments);

    // The link among the arguments, as launch reads it; empty for none.
    static QUrl linkArgument(const QStringList &arguments);
    // One running instance per person: the local socket that later starts hand their link to.
    static QString instanceServerName();
    // A folder of this user's that no one else may read, write or enter.
    static bool isPrivateFolder(const QString &path);
    // Hands the arguments' link (possibly none) to the instance listening under the name; true when one took it.
    static bool forwardToRunningInstance(const QString &serverName, const QStringList &arguments);
    // Listens under the name: every link a later start hands over goes to handleOpen, and the screen comes to
    // the front. False when the name cannot be taken.
    bool listenForForwardedLinks(const QString &serverName);
    // Launch without the event loop (tests): didFinishLaunching, then the screen is shown.
    void launch(std::shared_ptr<UIApplicationDelegate> delegate, const QStringList &arguments = {});

    // The screen window restored from a minimised state, raised and activated: the person asked for the program.
    void bringToFront();
    // A link handed to the running program: goes to the delegate.
    bool handleOpen(const QUrl &url);
    // Opens a link outside the program (the desktop's browser or handler). Callers check the scheme and host.
    bool open(const QUrl &url);

    // Lifecycle moves, as the desktop drives them; callable directly in tests.
    void becomeActive();
    void resignActive();
    void enterBackground();
    void enterForeground();
    void terminate();

signals:
    void didFinishLaunching();
    void didBecomeActive();
    void willResignActive();
    void didEnterBackground();
    void willEnterForeground();
    void willTerminate();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    UIApplication();
    // After the person closed the main window while another of the program's windows stayed up (a call's): once
    // none is left, the program quits as that close would have.
    void quitIfNoWindowIsLeft();

    State state = State::inactive;
    bool launched = false;
    bool terminated = false;
    bool mainWindowClosed = false;
    // In run's event loop.
    bool running = false;
    QObject *windowWatch = nullptr;
    std::shared_ptr<UIApplicationDelegate> appDelegate;
    QObject *instanceServer = nullptr;
};
