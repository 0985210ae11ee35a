#include "Platform/VideoSession/Janus/MediaDevices.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gst/gst.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

// A sound server that listens and never takes a connection: its queue of waiting connections holds one, and that
// one is taken by the fixture, so every further connect would wait until the server takes it.
struct StuckServer {
    QTemporaryDir folder;
    QByteArray path = folder.filePath(QStringLiteral("pipewire-0")).toLocal8Bit();
    int listening = -1;
    int waiting = -1;

    StuckServer()
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
        listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ::bind(listening, reinterpret_cast<const sockaddr *>(&address), sizeof address);
        ::listen(listening, 0);
        waiting = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ::connect(waiting, reinterpret_cast<const sockaddr *>(&address), sizeof address);
    }
    ~StuckServer()
    {
        ::close(waiting);
        ::close(listening);
    }
};

} // namespace

// The monitor is made as the program starts, on its main thread: a stuck sound server must not hold the start.
// Should it, the watch ends the test program with a failure rather than leaving it to the test run's time limit.
TEST(MediaDevicesTest, AStuckSoundServerHoldsNothingAndIsLeftOut)
{
    StuckServer server;
    ASSERT_TRUE(server.folder.isValid());
    const QByteArray before = qgetenv("PIPEWIRE_REMOTE");
    qputenv("PIPEWIRE_REMOTE", server.path);
    const auto restore = qScopeGuard([&] {
        if (before.isNull())
            qunsetenv("PIPEWIRE_REMOTE");
        else
            qputenv("PIPEWIRE_REMOTE", before);
    });

    std::mutex lock;
    std::condition_variable done;
    bool made = false;
    std::thread watch([&] {
        std::unique_lock guard(lock);
        if (!done.wait_for(guard, std::chrono::seconds(60), [&] { return made; })) {
            std::fprintf(stderr, "The device monitor waited for a sound server that takes no connections\n");
            std::_Exit(1);
        }
    });
    const auto devices = Platform::MediaDevices::shared();
    {
        std::lock_guard guard(lock);
        made = true;
    }
    done.notify_one();
    watch.join();

    ASSERT_TRUE(devices);
    GstDeviceProviderFactory *factory = gst_device_provider_factory_find("pipewiredeviceprovider");
    if (!factory)
        GTEST_SKIP() << "the media framework has no PipeWire device provider here";
    EXPECT_EQ(gst_plugin_feature_get_rank(GST_PLUGIN_FEATURE(factory)), guint(GST_RANK_NONE));
    gst_object_unref(factory);
}
