#include "Platform/UI/UIApplication.h"

#include "Platform/Foundation/FirstPaint.h"

#include "Platform/UI/InstanceSocket.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UIKeyboard.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UIScreenFit.h"
#include "Platform/UI/UIWindow.h"
#include "Platform/UI/UIWindowPlacement.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <utility>

#include <unistd.h>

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

namespace {

// How long work waits for the window's first paint at most.
constexpr auto firstPaintWait = std::chrono::seconds(1);

// Holds the work that waits for the window's first paint, and lets it go once the window has been shown on screen
// and painted, when the window is not shown, or after firstPaintWait; drops it when the program quits first.
class FirstPaintWatch : public QObject {
public:
    explicit FirstPaintWatch(QWidget *window)
        : window(window)
    {
        Platform::FirstPaint::hold();
        // Only a quit that happens: a close the delegate refuses leaves the program running.
        connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { finish(&Platform::FirstPaint::drop); });
    }

    // After the window was shown: its platform window exists, and its exposure is still to come.
    void launched()
    {
        QWindow *shown = window->windowHandle();
        if (!window->isVisible() || !shown) {
            finish(&Platform::FirstPaint::release);
            return;
        }
        shown->installEventFilter(this);
        QTimer::singleShot(firstPaintWait, this, [this] { finish(&Platform::FirstPaint::release); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && !painted) {
            // The window paints what it shows while it handles its exposure; the held work starts on the next turn
            // of the event loop.
            watched->event(event);
            if (window->windowHandle()->isExposed()) {
                painted = true;
                connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
                        [this] { finish(&Platform::FirstPaint::release); });
            }
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void finish(void (*end)())
    {
        if (done)
            return;
        done = true;
        if (QWindow *shown = window->windowHandle())
            shown->removeEventFilter(this);
        end();
        deleteLater();
    }

    QWidget *window;
    bool painted = false;
    bool done = false;
};

// Tells the application each time one of the program's windows goes (hidden or closed).
class WindowWatch : public QObject {
public:
    explicit WindowWatch(std::function<void()> gone)
        : QObject(qApp)
        , gone(std::move(gone))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide && watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow())
            gone();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> gone;
};

} // namespace

void UIApplication::quitIfNoWindowIsLeft()
{
    // Only the program's own run loop quits, as Qt's quit on the last window closed does.
    if (!running || !mainWindowClosed || terminated || !QGuiApplication::quitOnLastWindowClosed())
        return;
    // On the next turn: a window that goes may be followed at once by the next one it leads to.
    QTimer::singleShot(0, this, [this] {
        if (!running || !mainWindowClosed || terminated)
            return;
        for (const QWidget *window : QApplication::topLevelWidgets())
            if (window->isVisible() && UIWindowPlacement::isProgramWindow(window))
                return;
        QCoreApplication::quit();
    });
}

void UIApplication::launch(std::shared_ptr<UIApplicationDelegate> delegate, const QStringList &arguments)
{
    appDelegate = std::move(delegate);
    launched = true;
    terminated = false;
    state = State::inactive;
    UIApplicationDelegate::LaunchOptions options;
    options.url = linkArgument(arguments);
    QWidget *screen = UIScreen::main().widget();
    screen->installEventFilter(this);
    if (!windowWatch && qApp)
        windowWatch = new WindowWatch([this] { quitIfNoWindowIsLeft(); });
    if (appDelegate)
        appDelegate->didFinishLaunching(options);
    emit didFinishLaunching();
    UIScreenFit::fitToDesktop();
    screen->show();
    if (screen->isActiveWindow())
        becomeActive();
    if (qApp)
        connect(qApp, &QCoreApplication::aboutToQuit, this, &UIApplication::terminate, Qt::UniqueConnection);
}

int UIApplication::run(std::shared_ptr<UIApplicationDelegate> delegate, const QStringList &arguments)
{
    const QString serverName = instanceServerName();
    if (forwardToRunningInstance(serverName, arguments))
        return 0;
    listenForForwardedLinks(serverName);
    // From the moment the program quits a later start is on its own: a link handed over now would be lost.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { delete std::exchange(instanceServer, nullptr); });
    // Tests launch without this and set the scale themselves.
    UIFont::setFontScale(UIFont::desktopFontScale());
    // An on-screen keyboard of a touch device tells of itself through the input method.
    UIKeyboard::followInputMethod();
    // The window paints before any request, keychain read or push channel starts; a window that is not shown (or
    // a platform that never paints it) waits no longer than a moment.
    auto *watch = new FirstPaintWatch(UIScreen::main().widget());
    launch(std::move(delegate), arguments);
    watch->launched();
    // A window manager gives a new window the focus; without one (a bare X server) nothing would, and the app would
    // never become active. Asked once the window has painted, so the first screen comes up first.
    Platform::FirstPaint::whenPainted([] {
        QWidget *screen = UIScreen::main().widget();
        if (screen && screen->isVisible() && !QApplication::activeWindow())
            screen->activateWindow();
    });
    running = true;
    const int status = QApplication::exec();
    running = false;
    return status;
}

QUrl UIApplication::linkArgument(const QStringList &arguments)
{
    QUrl link;
    for (const QString &argument : arguments) {
        const QUrl url(argument, QUrl::StrictMode);
        // A one-letter scheme is a drive letter or a typo, not a link.
        if (url.isValid() && url.scheme().size() > 1)
            link = url;
    }
    return link;
}

bool UIApplication::isPrivateFolder(const QString &path)
{
    const QFileInfo folder(path);
    constexpr auto others =
        QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    return folder.isDir() && !folder.isSymLink() && folder.ownerId() == ::getuid() && !(folder.permissions() & others);
}

QString UIApplication::instanceServerName()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return QDir(folder).filePath(QCoreApplication::applicationName() + QStringLiteral(".instance"));
}

bool UIApplication::forwardToRunningInstance(const QString &serverName, const QStringList &arguments)
{
    // One line: the link, or nothing when the start carried none (the running window still comes forward).
    return InstanceSocket::send(InstanceSocket::path(serverName),
                                linkArgument(arguments).toString(QUrl::FullyEncoded).toUtf8() + '\n');
}

bool UIApplication::listenForForwardedLinks(const QString &serverName)
{
    delete std::exchange(instanceServer, nullptr);
    const QByteArray path = InstanceSocket::path(serverName);
    // Where the socket's folder keeps everyone else out (the runtime folder is this user's alone) the folder is
    // the access check; elsewhere the socket is made closed to others before it gets its name.
    instanceServer =
        InstanceSocket::listen(this, path, isPrivateFolder(QFileInfo(QFile::decodeName(path)).absolutePath()),
                               [this](const QByteArray &bytes) {
                                   bringToFront();
                                   const QUrl url = linkArgument({QString::fromUtf8(bytes).trimmed()});
                                   if (!url.isEmpty())
                                       handleOpen(url);
                               });
    return instanceServer != nullptr;
}

void UIApplication::bringToFront()
{
    if (QWidget *screen = UIScreen::main().widget()) {
        screen->showNormal();
        screen->raise();
        screen->activateWindow();
    }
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
        case QEvent::Close:
            if (appDelegate && !terminated && !appDelegate->windowShouldClose()) {
                event->ignore();
                return true;
            }
            mainWindowClosed = true;
            break;
        case QEvent::Show:
            mainWindowClosed = false;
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
