#include "Platform/UI/UIApplication.h"

#include "Platform/Foundation/FirstPaint.h"

#include "Platform/UI/UIFont.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UIWindow.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QPointer>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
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

} // namespace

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
    const QString serverName = instanceServerName();
    if (forwardToRunningInstance(serverName, arguments))
        return 0;
    listenForForwardedLinks(serverName);
    // From the moment the program quits a later start is on its own: a link handed over now would be lost.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        delete instanceServer;
        instanceServer = nullptr;
    });
    // Tests launch without this and set the scale themselves.
    UIFont::setFontScale(UIFont::desktopFontScale());
    // The window paints before any request, keychain read or push channel starts; a window that is not shown (or
    // a platform that never paints it) waits no longer than a moment.
    auto *watch = new FirstPaintWatch(UIScreen::main().widget());
    launch(std::move(delegate), arguments);
    watch->launched();
    return QApplication::exec();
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

namespace {

// How long a start waits for a running instance that does not take its connection or its line.
constexpr timeval instanceWait{1, 0};

// A socket name without a folder lives in the temporary folder.
QByteArray instanceSocketPath(const QString &serverName)
{
    return QFile::encodeName(QDir(QDir::tempPath()).filePath(serverName));
}

// False when the path does not fit a socket address (with its terminating zero).
bool socketAddress(const QByteArray &path, sockaddr_un &address)
{
    address = {};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || size_t(path.size()) >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    return true;
}

class Descriptor {
public:
    explicit Descriptor(int fd = -1)
        : fd(fd)
    {
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor() { reset(); }
    int get() const { return fd; }
    int release() { return std::exchange(fd, -1); }
    void reset(int next = -1)
    {
        if (fd >= 0)
            ::close(fd);
        fd = next;
    }

private:
    int fd;
};

// Connects a new socket to the path: the socket, or -1 with errno set. Waits at most instanceWait for a server
// whose queue is full, and sends under the same bound.
int connectTo(const QByteArray &path)
{
    sockaddr_un address;
    if (!socketAddress(path, address)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (socket.get() < 0)
        return -1;
    ::setsockopt(socket.get(), SOL_SOCKET, SO_SNDTIMEO, &instanceWait, sizeof instanceWait);
    while (::connect(socket.get(), reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        if (errno != EINTR)
            return -1;
    }
    return socket.release();
}

// A socket file no program listens on any more: one that ended without closing it.
bool isStaleSocket(const QByteArray &path)
{
    struct stat status;
    if (::lstat(path.constData(), &status) != 0 || !S_ISSOCK(status.st_mode))
        return false;
    const Descriptor probe(connectTo(path));
    return probe.get() < 0 && errno == ECONNREFUSED;
}

using LineHandler = std::function<void(const QByteArray &)>;

// One accepted connection: hands over every line it reads, and closes when the sender has closed.
class InstanceConnection : public QObject {
public:
    InstanceConnection(int fd, LineHandler onLine, QObject *parent)
        : QObject(parent)
        , socket(fd)
        , notifier(fd, QSocketNotifier::Read)
        , onLine(std::move(onLine))
    {
        connect(&notifier, &QSocketNotifier::activated, this, &InstanceConnection::read);
    }

private:
    void read()
    {
        bool ended = false;
        char chunk[4096];
        for (;;) {
            const ssize_t got = ::recv(socket.get(), chunk, sizeof chunk, 0);
            if (got > 0) {
                buffer.append(chunk, got);
                continue;
            }
            if (got < 0 && errno == EINTR)
                continue;
            // Closed by the sender (a last line without its end is dropped), or failed.
            ended = got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
            break;
        }
        // Handling a line may run the event loop, and may even replace the server and with it this connection:
        // the lines are taken out first.
        QByteArrayList lines;
        for (qsizetype end = buffer.indexOf('\n'); end >= 0; end = buffer.indexOf('\n')) {
            lines << buffer.left(end);
            buffer.remove(0, end + 1);
        }
        if (ended) {
            notifier.setEnabled(false);
            deleteLater();
        }
        // A copy: the handler outlives this connection when it deletes it.
        const LineHandler handler = onLine;
        const QPointer<InstanceConnection> alive(this);
        for (const QByteArray &line : lines) {
            handler(line);
            if (!alive)
                return;
        }
    }

    // Declared before the notifier, so the notifier goes first.
    Descriptor socket;
    QSocketNotifier notifier;
    LineHandler onLine;
    QByteArray buffer;
};

// Listens on a socket file of its own and hands every line a connection sends to onLine. On destruction it
// removes the file, unless a newer instance has put its own in its place.
class InstanceServer : public QObject {
public:
    InstanceServer(QObject *parent, LineHandler onLine)
        : QObject(parent)
        , onLine(std::move(onLine))
    {
    }

    ~InstanceServer() override
    {
        if (listener.get() < 0)
            return;
        // While the socket still listens no other start takes the file for stale, so the file checked is the one
        // removed.
        struct stat status;
        if (::lstat(path.constData(), &status) == 0 && status.st_dev == device && status.st_ino == inode)
            ::unlink(path.constData());
    }

    // privateFolder: no one else can enter the folder, so the socket is made at its place directly; elsewhere it
    // is made in a folder of its own, closed to others, and moved to its place.
    bool listen(const QByteArray &target, bool privateFolder)
    {
        sockaddr_un address;
        if (!socketAddress(target, address))
            return false;
        path = target;
        for (int attempt = 0;; ++attempt) {
            int error = 0;
            if (privateFolder ? bindAt(target, error) : bindAside(error))
                break;
            // Only a file no program listens on is removed; a running instance keeps its own.
            if (attempt > 0 || (error != EADDRINUSE && error != EEXIST) || !isStaleSocket(target)
                || ::unlink(target.constData()) != 0)
                return false;
        }
        struct stat status;
        if (::lstat(target.constData(), &status) != 0) {
            listener.reset();
            return false;
        }
        device = status.st_dev;
        inode = status.st_ino;
        notifier = std::make_unique<QSocketNotifier>(listener.get(), QSocketNotifier::Read);
        connect(notifier.get(), &QSocketNotifier::activated, this, &InstanceServer::acceptAll);
        return true;
    }

private:
    // A socket listening at the path, in listener; false with error set otherwise.
    bool bindAt(const QByteArray &at, int &error)
    {
        sockaddr_un address;
        if (!socketAddress(at, address)) {
            error = ENAMETOOLONG;
            return false;
        }
        Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
        if (socket.get() < 0
            || ::bind(socket.get(), reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
            error = errno;
            return false;
        }
        if (::listen(socket.get(), SOMAXCONN) != 0) {
            error = errno;
            ::unlink(at.constData());
            return false;
        }
        listener.reset(socket.release());
        return true;
    }

    // Binds in a new private folder beside the target, opens the socket to its owner alone and moves it to the
    // target, which it never replaces; the folder is removed either way.
    bool bindAside(int &error)
    {
        QByteArray folder = path + ".XXXXXX";
        if (!::mkdtemp(folder.data())) {
            error = errno;
            return false;
        }
        const QByteArray inside = folder + "/s";
        bool bound = bindAt(inside, error);
        if (bound && ::chmod(inside.constData(), S_IRUSR | S_IWUSR) != 0) {
            error = errno;
            bound = false;
        }
        if (bound && ::renameat2(AT_FDCWD, inside.constData(), AT_FDCWD, path.constData(), RENAME_NOREPLACE) != 0) {
            // File systems without the no-replace rename still refuse to link over an existing name.
            bound = (errno == EINVAL || errno == ENOSYS) && ::link(inside.constData(), path.constData()) == 0;
            if (!bound)
                error = errno;
        }
        ::unlink(inside.constData());
        ::rmdir(folder.constData());
        if (!bound)
            listener.reset();
        return bound;
    }

    void acceptAll()
    {
        for (;;) {
            const int fd = ::accept4(listener.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd >= 0)
                new InstanceConnection(fd, onLine, this);
            else if (errno != EINTR && errno != ECONNABORTED)
                return;
        }
    }

    LineHandler onLine;
    QByteArray path;
    Descriptor listener;
    std::unique_ptr<QSocketNotifier> notifier;
    dev_t device = 0;
    ino_t inode = 0;
};

} // namespace

bool UIApplication::forwardToRunningInstance(const QString &serverName, const QStringList &arguments)
{
    const Descriptor socket(connectTo(instanceSocketPath(serverName)));
    if (socket.get() < 0)
        return false;
    // Only a program of this person's may get the link (it may carry a login token): in a shared folder the
    // socket may be someone else's.
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(socket.get(), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != ::geteuid())
        return false;
    // One line: the link, or nothing when the start carried none (the running window still comes forward).
    const QByteArray line = linkArgument(arguments).toString(QUrl::FullyEncoded).toUtf8() + '\n';
    qsizetype sent = 0;
    while (sent < line.size()) {
        const ssize_t written = ::send(socket.get(), line.constData() + sent, size_t(line.size() - sent), MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            break;
        sent += written;
    }
    return true;
}

bool UIApplication::listenForForwardedLinks(const QString &serverName)
{
    delete instanceServer;
    instanceServer = nullptr;
    auto *server = new InstanceServer(this, [this](const QByteArray &bytes) {
        if (QWidget *screen = UIScreen::main().widget()) {
            screen->showNormal();
            screen->raise();
            screen->activateWindow();
        }
        const QUrl url = linkArgument({QString::fromUtf8(bytes).trimmed()});
        if (!url.isEmpty())
            handleOpen(url);
    });
    const QByteArray path = instanceSocketPath(serverName);
    // Where the socket's folder keeps everyone else out (the runtime folder is this user's alone) the folder is
    // the access check; elsewhere the socket is made closed to others before it gets its name.
    if (!server->listen(path, isPrivateFolder(QFileInfo(QFile::decodeName(path)).absolutePath()))) {
        delete server;
        return false;
    }
    instanceServer = server;
    return true;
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
