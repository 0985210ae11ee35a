#include "Platform/Media/MediaPlayer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <chrono>
#include <memory>
#include <thread>

namespace {

// Whether a thread of this process still carries the name.
bool threadRuns(const QByteArray &name)
{
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == name)
            return true;
    }
    return false;
}

} // namespace

// Quits while a video plays in a player that is let go of only after the application has gone, as a window open to
// the end holds its player. Ends with 3 if the player's thread outlives the application.
int main(int argc, char **argv)
{
    std::unique_ptr<Platform::MediaPlayer> held;
    int code = 0;
    {
        QGuiApplication app(argc, argv);
        held = std::make_unique<Platform::MediaPlayer>(Platform::MediaPlayer::Output::soundAndPicture);
        QObject::connect(held.get(), &Platform::MediaPlayer::videoFrameChanged, &app, &QCoreApplication::quit,
                         Qt::SingleShotConnection);
        QObject::connect(held.get(), &Platform::MediaPlayer::errorOccurred, &app, [] { QCoreApplication::exit(2); });
        held->setSource(QUrl::fromLocalFile(app.arguments().value(1)));
        held->play();
        code = app.exec();
    }
    // A thread the program has waited for may still be leaving the system's list for a moment on a busy machine; one
    // that goes on playing is there for good.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (code == 0 && threadRuns("media player") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (code == 0 && threadRuns("media player"))
        code = 3;
    return code;
}
