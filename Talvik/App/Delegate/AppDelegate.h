#pragma once

#include "Core/Module/Notification/Notifiable.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UIViewController.h"
#include "Talvik/App/Device/DeviceRegisterable.h"
#include "Talvik/App/Link/URLHandleable.h"
#include "Talvik/TargetType/TrackAPI.h"

#include <QMetaObject>

#include <functional>

// The app's side of the application lifecycle: the launch sequence, activation, foreground and background,
// termination, links handed to the program, and what follows a login or a change of partner edition.
class AppDelegate : public UIApplicationDelegate,
                    public Notifiable,
                    public URLHandleable,
                    public DeviceRegisterable,
                    public TrackAPIConsumer {
public:
    AppDelegate();
    ~AppDelegate() override;

    // The running application's delegate; null before launch and in programs whose delegate is another type.
    static AppDelegate *shared();

    bool didFinishLaunching(const LaunchOptions &options) override;
    void applicationDidBecomeActive() override;
    void applicationWillEnterForeground() override;
    void applicationDidEnterBackground() override;
    void applicationWillTerminate() override;
    // While uploads run, closing asks whether to finish them without the window and quit afterwards.
    bool windowShouldClose() override;
    // A link handed to the running program (from a second start): routed with native-open links allowed.
    bool open(const QUrl &url) override;

    void loginSuccess();
    void affiliateChanged();
    void loadNotifications();
    void appOpened();
    void enableBatteryMonitoring();

    // Ends the program; QCoreApplication::quit when none is given.
    std::function<void()> quit;

    // The window's first screen; the main storyboard's tab bar when none is given.
    std::function<UIViewController::Ptr()> makeRootViewController;

    bool didBecomeActiveFromLaunch = false;

private:
    void requeuePendingPosts();
    void quitAfterUploads();
    void quitNow();

    bool closeConfirmed = false;
    QMetaObject::Connection drainedConnection;
};
