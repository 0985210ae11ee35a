#include "Platform/Foundation/Dispatch.h"
#include "Platform/Media/MediaAsset.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTimer>

#include <atomic>
#include <cstdlib>
#include <thread>

#include <unistd.h>

namespace {

std::atomic<int> readers = 0;

// The workers' threads are slow to end once their work is done, as on a busy machine.
struct SlowToEnd {
    ~SlowToEnd() { std::this_thread::sleep_for(std::chrono::milliseconds(300)); }
};

// The program's very last exit step, where a sanitizer build checks for leaks: a worker thread still ending then
// holds its thread data where the check does not look, and the check reports it.
void noReaderThreadLeft()
{
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(tasks.filePath(task + QStringLiteral("/comm")));
        if (name.open(QIODevice::ReadOnly) && name.readAll().trimmed() == "frames")
            ::_exit(3);
    }
}

} // namespace

// Quits while workers read the first frames of a video one after the other, as a grid of video thumbnails does:
// "quit" through the event loop, "return" by leaving main without running it. Ends with status 3 when a worker's
// thread outlives the exit.
int main(int argc, char **argv)
{
    // Registered before any worker exists, so that it runs after the workers have been let go.
    std::atexit(noReaderThreadLeft);
    QGuiApplication app(argc, argv);
    const QUrl video = QUrl::fromLocalFile(app.arguments().value(1));
    const QString how = app.arguments().value(2);
    constexpr int workers = 4;
    for (int i = 0; i < workers; ++i) {
        Platform::SerialDispatchQueue(QStringLiteral("frames")).async([video] {
            thread_local SlowToEnd slow;
            ++readers;
            while (Platform::firstVideoFrame(video)) { }
        });
    }
    while (readers < workers)
        std::this_thread::yield();
    if (how == QLatin1String("return"))
        return 0;
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
