/*
 * Turns the hand-over rules into flock calls on two files in the shared container. The descriptor
 * opened for a lock passes to the returned object, whose destruction ends the hold, so a caller
 * keeps that object for as long as its turn lasts.
 */
#include "Core/Store/OmbrineHandOver.h"

#include "Core/Log/Log.h"
#include "Core/Module/File/FileManagerExt.h"

#include <QDir>
#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace OmbrineHandOver {

namespace {

class FileLock : public Lock {
public:
    explicit FileLock(int fd)
        : fd(fd)
    {
    }
    ~FileLock() override
    {
        flock(fd, LOCK_UN);
        close(fd);
    }

private:
    int fd;
};

std::unique_ptr<Lock> take(const char *name, int operation)
{
    const QDir container(FileManagerExt::containerURL().toLocalFile());
    container.mkpath(QStringLiteral("."));
    const QString path = container.filePath(QString::fromLatin1(name));
    const int fd = open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        Log::error(QStringLiteral("Unable to open the lock file %1").arg(QString::fromLatin1(name)));
        return nullptr;
    }
    int result;
    do {
        // A signal can interrupt a waiting flock; that is no refusal, so only EINTR repeats the
        // call.
        result = flock(fd, operation);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        close(fd);
        return nullptr;
    }
    return std::make_unique<FileLock>(fd);
}

} // namespace

std::unique_ptr<Lock> holdRun()
{
    // Without LOCK_NB this waits while an import holds the file exclusively; other shared holders
    // do not block it.
    return take(".ombrine-run.lock", LOCK_SH);
}

std::unique_ptr<Lock> tryImport()
{
    return take(".ombrine-run.lock", LOCK_EX | LOCK_NB);
}

std::unique_ptr<Lock> trySubmit()
{
    return take(".ombrine-submit.lock", LOCK_EX | LOCK_NB);
}

} // namespace OmbrineHandOver
