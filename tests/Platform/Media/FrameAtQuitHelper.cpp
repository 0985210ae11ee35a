#include "Platform/Foundation/Dispatch.h"
#include "Platform/Media/MediaAsset.h"

#include <QGuiApplication>
#include <QTimer>

#include <atomic>
#include <thread>

namespace {

std::atomic<int> readers = 0;

} // namespace

// Quits while workers read the first frames of a video one after the other, as a grid of video thumbnails does:
// "quit" through the event loop, "return" by leaving main without running it.
int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QUrl video = QUrl::fromLocalFile(app.arguments().value(1));
    const QString how = app.arguments().value(2);
    constexpr int workers = 4;
    for (int i = 0; i < workers; ++i) {
        Platform::SerialDispatchQueue(QStringLiteral("frames")).async([video] {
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
