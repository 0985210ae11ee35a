/*
 * Decides whether the program can use a camera or microphone by opening the device nodes and
 * seeing which ones answer. An installed probe replaces that check entirely. Nothing is cached, so
 * each query tests afresh; the probe is the only shared state, and a mutex guards it. A request
 * shows no prompt: it takes the same status and hands it on through the main queue.
 */
#include "Platform/Calls/CaptureAuthorization.h"

#include "Platform/Foundation/Dispatch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <fcntl.h>
#include <linux/videodev2.h>
#include <mutex>
#include <sys/ioctl.h>
#include <unistd.h>

namespace Platform {

namespace {

std::mutex &probeLock()
{
    static std::mutex lock;
    return lock;
}

// Read or replaced only while probeLock() is held.
CaptureAuthorization::Probe &installedProbe()
{
    static CaptureAuthorization::Probe probe;
    return probe;
}

// How one device node answers an open: it opened, or it exists but refused.
enum class NodeAnswer { notCapture, opened, refused };

NodeAnswer openVideoNode(const QString &path)
{
    // Non-blocking, so that a busy device cannot stall the caller; close-on-exec keeps the
    // descriptor out of child processes.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return NodeAnswer::refused;
    v4l2_capability caps{};
    NodeAnswer answer = NodeAnswer::notCapture;
    if (::ioctl(fd, VIDIOC_QUERYCAP, &caps) == 0) {
        // One driver may create several nodes: capabilities covers the whole device, device_caps
        // just this node, so a metadata node beside a camera is not taken for one.
        const quint32 effective = (caps.capabilities & V4L2_CAP_DEVICE_CAPS) ? caps.device_caps : caps.capabilities;
        if (effective & (V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_VIDEO_CAPTURE_MPLANE))
            answer = NodeAnswer::opened;
    }
    ::close(fd);
    return answer;
}

NodeAnswer openSoundNode(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return NodeAnswer::refused;
    ::close(fd);
    return NodeAnswer::opened;
}

// The first node that opens settles it: refused then opened gives authorized, refused then
// notCapture gives denied. An empty list gives authorized, so a missing device is not reported as
// a denial.
CaptureAuthorizationStatus statusOf(const QStringList &nodes, NodeAnswer (*open)(const QString &))
{
    bool refused = false;
    for (const QString &node : nodes) {
        switch (open(node)) {
        case NodeAnswer::opened:
            return CaptureAuthorizationStatus::authorized;
        case NodeAnswer::refused:
            refused = true;
            break;
        case NodeAnswer::notCapture:
            break;
        }
    }
    return refused ? CaptureAuthorizationStatus::denied : CaptureAuthorizationStatus::authorized;
}

bool soundServerRuns()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        return false;
    return QFileInfo::exists(runtime + QStringLiteral("/pulse/native"))
           || QFileInfo::exists(runtime + QStringLiteral("/pipewire-0"));
}

} // namespace

CaptureAuthorizationStatus CaptureAuthorization::deviceNodeStatus(CaptureMediaType type, const QString &devices)
{
    if (type == CaptureMediaType::video) {
        QStringList nodes;
        const QDir folder(devices);
        // Device nodes are not regular files; without QDir::System the listing would leave them
        // out.
        for (const QString &name : folder.entryList({QStringLiteral("video*")}, QDir::System | QDir::Files))
            nodes << folder.filePath(name);
        return statusOf(nodes, openVideoNode);
    }
    if (soundServerRuns())
        return CaptureAuthorizationStatus::authorized;
    QStringList nodes;
    const QDir folder(devices + QStringLiteral("/snd"));
    // The last letter is the direction: pcmC0D0c captures and matches, pcmC0D0p plays and does
    // not.
    for (const QString &name : folder.entryList({QStringLiteral("pcmC*D*c")}, QDir::System | QDir::Files))
        nodes << folder.filePath(name);
    return statusOf(nodes, openSoundNode);
}

CaptureAuthorizationStatus CaptureAuthorization::authorizationStatus(CaptureMediaType type)
{
    Probe probe;
    {
        // Copied under the lock but called outside it, so a probe may itself call setProbe()
        // without deadlock.
        std::lock_guard guard(probeLock());
        probe = installedProbe();
    }
    return probe ? probe(type) : deviceNodeStatus(type);
}

void CaptureAuthorization::requestAccess(CaptureMediaType type, std::function<void(bool granted)> answer)
{
    const bool granted = authorizationStatus(type) == CaptureAuthorizationStatus::authorized;
    MainDispatch::async([answer = std::move(answer), granted] {
        if (answer)
            answer(granted);
    });
}

// An empty probe brings the device check back.
void CaptureAuthorization::setProbe(Probe probe)
{
    std::lock_guard guard(probeLock());
    installedProbe() = std::move(probe);
}

} // namespace Platform
