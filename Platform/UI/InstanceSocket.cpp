#include "Platform/UI/InstanceSocket.h"

#include <QDir>
#include <QFile>
#include <QObject>
#include <QPointer>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// How long a start waits for a running instance that does not take its connection or its line.
constexpr timeval instanceWait{1, 0};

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

namespace InstanceSocket {

QByteArray path(const QString &serverName)
{
    return QFile::encodeName(QDir(QDir::tempPath()).filePath(serverName));
}

QObject *listen(QObject *parent, const QByteArray &path, bool privateFolder,
                std::function<void(const QByteArray &line)> onLine)
{
    auto server = std::make_unique<InstanceServer>(parent, std::move(onLine));
    if (!server->listen(path, privateFolder))
        return nullptr;
    return server.release();
}

bool send(const QByteArray &path, const QByteArray &bytes)
{
    const Descriptor socket(connectTo(path));
    if (socket.get() < 0)
        return false;
    // Only a program of this person's may get the bytes (a link may carry a login token): in a shared folder the
    // socket may be someone else's.
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(socket.get(), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != ::geteuid())
        return false;
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t written =
            ::send(socket.get(), bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            break;
        sent += written;
    }
    return true;
}

} // namespace InstanceSocket
