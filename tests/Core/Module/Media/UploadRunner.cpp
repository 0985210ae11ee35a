// A stand-in for the app's upload road at activation, for the kill test: takes up what the last run left, queues
// the pending posts again and quits when nothing is left to do (0) or only failed posts are left (3).
// Arguments: the local backend's port, a session token, the user's id.
#include "Core/API/Context/APIEnvironment.h"
#include "Core/Model/PendingPost.h"
#include "Core/Module/Media/MediaUploadManager.h"
#include "Core/Module/Media/MediaUploadTaskManager.h"
#include "Core/Store/PendingPostStore.h"
#include "Shared/EnvConfig.h"
#include "Shared/PlatformConfig.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char *argv[])
{
    PlatformConfig::apply();
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 4)
        return 2;
    EnvConfig::setLocalPortOverride(arguments.at(1).toInt());
    const QString token = arguments.at(2);
    const qint64 userId = arguments.at(3).toLongLong();
    APIEnvironment::setSessionTokenSource([token] { return std::optional<QString>(token); });
    APIEnvironment::setCurrentUserIdSource([userId] { return std::optional<qint64>(userId); });

    MediaUploadManager::shared().resume();
    PendingPost::requeueAll();

    QTimer idle;
    int quietTicks = 0;
    QObject::connect(&idle, &QTimer::timeout, [&] {
        const bool busy = MediaUploadManager::shared().count() > 0 || MediaUploadTaskManager::postCount() > 0
                          || PendingPostStore::countWaitingOrUploading() > 0 || PendingPostStore::countNotFailed() > 0;
        // Quiet for a while: the delayed clean-up and a lost submission's check have had their turn.
        quietTicks = busy ? 0 : quietTicks + 1;
        if (quietTicks >= 15)
            QApplication::exit(PendingPostStore::countFailed() > 0 ? 3 : 0);
    });
    idle.start(100);
    return QApplication::exec();
}
