#include "Platform/Media/MediaPlayer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <memory>
#include <thread>

namespace {

enum class Seen { gone, ending, atWork };

// How the threads of this process that carry the name are. A thread the program has waited for has left its event
// loop and is only leaving the system's list: it runs on without sleeping. One that sleeps is still at work (in its
// event loop, or taking down what it held).
Seen threadState(const QByteArray &name)
{
    Seen seen = Seen::gone;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != name)
            continue;
        QFile stat(tasks.filePath(task + QStringLiteral("/stat")));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "tid (name) state ...": the name may hold spaces, the state follows its closing parenthesis.
        const QByteArray line = stat.readAll();
        const qsizetype close = line.lastIndexOf(')');
        const char state = close >= 0 && close + 2 < line.size() ? line.at(close + 2) : 'X';
        if (state == 'S' || state == 'D')
            return Seen::atWork;
        if (state != 'Z' && state != 'X')
            seen = Seen::ending;
    }
    return seen;
}

} // namespace

// Quits while a video plays in a player that is let go of only after the application has gone, as a window open to
// the end holds its player. Ends with 3 if the player's thread is still at work once the application has gone.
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
    // Watched until it has left the list, which a thread past its end does without waiting for anything.
    Seen seen;
    while (code == 0 && (seen = threadState("media player")) == Seen::ending)
        std::this_thread::yield();
    if (code == 0 && seen == Seen::atWork)
        code = 3;
    return code;
}
