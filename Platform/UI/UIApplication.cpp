#include "Platform/UI/UIApplication.h"

#include "Platform/UI/UIFont.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UIWindow.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QWidget>

#define UI_APPLICATION_NOTIFICATION(function, text)                                                                    \
    const Platform::NotificationName &UIApplication::function()                                                        \
    {                                                                                                                  \
        static const Platform::NotificationName name(QStringLiteral(text));                                            \
        return name;                                                                                                   \
    }
UI_APPLICATION_NOTIFICATION(didBecomeActiveNotification, "UIApplicationDidBecomeActiveNotification")
UI_APPLICATION_NOTIFICATION(willResignActiveNotification, "UIApplicationWillResignActiveNotification")
UI_APPLICATION_NOTIFICATION(didEnterBackgroundNotification, "UIApplicationDidEnterBackgroundNotification")
UI_APPLICATION_NOTIFICATION(willEnterForegroundNotification, "UIApplicationWillEnterForegroundNotification")
UI_APPLICATION_NOTIFICATION(willTerminateNotification, "UIApplicationWillTerminateNotification")
#undef UI_APPLICATION_NOTIFICATION

UIApplication::UIApplication() = default;

UIApplication &UIApplication::shared()
{
    static UIApplication *application = new UIApplication;
    return *application;
}

std::shared_ptr<UIWindow> UIApplication::keyWindow() const
{
    auto shown = UIScreen::main().windows();
    return shown.empty() ? nullptr : shown.back();
}

std::vector<std::shared_ptr<UIWindow>> UIApplication::windows() const
{
    return UIScreen::main().windows();
}

void UIApplication::launch(std::shared_ptr<UIApplicationDelegate> delegate, const QStringList &arguments)
{
    appDelegate = std::move(delegate);
    launched = true;
    terminated = false;
    state = State::inactive;
    UIApplicationDelegate::LaunchOptions options;
    for (const QString &argument : arguments) {
        const QUrl url(argument, QUrl::StrictMode);
        if (url.isValid() && !url.scheme().isEmpty() && url.scheme().size() > 1)
            options.url = url;
    }
    QWidget *screen = UIScreen::main().widget();
    screen->installEventFilter(this);
    if (appDelegate)
        appDelegate->didFinishLaunching(options);
    emit didFinishLaunching();
    screen->show();
    if (screen->isActiveWindow())
        becomeActive();
    if (qApp)
        connect(qApp, &QCoreApplication::aboutToQuit, this, &UIApplication::terminate, Qt::UniqueConnection);
}

int UIApplication::run(std::shared_ptr<UIApplicationDelegate> delegate, const QStringList &arguments)
{
    // Tests launch without this and set the scale themselves.
    UIFont::setFontScale(UIFont::desktopFontScale());
    launch(std::move(delegate), arguments);
    return QApplication::exec();
}

bool UIApplication::handleOpen(const QUrl &url)
{
    return appDelegate && appDelegate->open(url);
}

bool UIApplication::open(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

void UIApplication::becomeActive()
{
    if (state == State::active || terminated)
        return;
    if (state == State::background)
        enterForeground();
    state = State::active;
    if (appDelegate)
        appDelegate->applicationDidBecomeActive();
    Platform::NotificationCenter::defaultCenter().post(didBecomeActiveNotification());
    emit didBecomeActive();
}

void UIApplication::resignActive()
{
    if (state != State::active)
        return;
    state = State::inactive;
    if (appDelegate)
        appDelegate->applicationWillResignActive();
    Platform::NotificationCenter::defaultCenter().post(willResignActiveNotification());
    emit willResignActive();
}

void UIApplication::enterBackground()
{
    if (state == State::background || terminated)
        return;
    resignActive();
    state = State::background;
    if (appDelegate)
        appDelegate->applicationDidEnterBackground();
    Platform::NotificationCenter::defaultCenter().post(didEnterBackgroundNotification());
    emit didEnterBackground();
}

void UIApplication::enterForeground()
{
    if (state != State::background)
        return;
    state = State::inactive;
    if (appDelegate)
        appDelegate->applicationWillEnterForeground();
    Platform::NotificationCenter::defaultCenter().post(willEnterForegroundNotification());
    emit willEnterForeground();
}

void UIApplication::terminate()
{
    if (terminated || !launched)
        return;
    resignActive();
    terminated = true;
    if (appDelegate)
        appDelegate->applicationWillTerminate();
    Platform::NotificationCenter::defaultCenter().post(willTerminateNotification());
    emit willTerminate();
}

bool UIApplication::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == UIScreen::main().widget()) {
        auto *screen = UIScreen::main().widget();
        switch (event->type()) {
        case QEvent::WindowActivate:
            if (!screen->isMinimized())
                becomeActive();
            break;
        case QEvent::WindowDeactivate:
            resignActive();
            break;
        case QEvent::WindowStateChange:
            if (screen->isMinimized())
                enterBackground();
            else if (state == State::background)
                enterForeground();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}
