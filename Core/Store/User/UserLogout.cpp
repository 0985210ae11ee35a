#include "Core/Model/User.h"

#include "Core/API/Context/APIEnvironment.h"
#include "Core/API/TargetType/SessionAPI.h"
#include "Core/Log/Log.h"
#include "Core/Model/PendingPost.h"
#include "Core/Module/Analytics/TalvikAnalytics.h"
#include "Core/Module/Cache/ImageCache.h"
#include "Core/Module/Defaults/Defaults.h"
#include "Core/Module/File/File.h"
#include "Core/Module/File/FileManagerExt.h"
#include "Core/Module/Keychain/Keychain.h"
#include "Core/Module/Media/MediaUploadManager.h"
#include "Core/Module/Notification/Notifiable.h"
#include "Core/Module/Notification/NotificationName.h"
#include "Core/Queue/ImageCacheQueue.h"
#include "Core/Store/Logout.h"
#include "Core/Store/PendingPostStore.h"
#include "Core/Store/User/StoreUser.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/FileLocations.h"
#include "Platform/Network/RequestPreparation.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>

#include <optional>
#include <vector>

namespace {

QMutex stepsLock;
std::shared_ptr<LogoutSteps> &installedSteps()
{
    static std::shared_ptr<LogoutSteps> steps;
    return steps;
}

// The program's steps, kept alive while one runs even if others are installed meanwhile.
std::shared_ptr<LogoutSteps> steps()
{
    QMutexLocker locker(&stepsLock);
    return installedSteps();
}

bool isInside(const QString &path, const QString &folder)
{
    if (folder.isEmpty())
        return false;
    const QString root = QFileInfo(folder).canonicalFilePath();
    const QString file = QFileInfo(path).canonicalFilePath();
    return !root.isEmpty() && !file.isEmpty() && file.startsWith(root + QLatin1Char('/'));
}

// The media copies the account's pending posts held. The paths come from the store, which the other program also
// writes, so only files inside the folders these programs keep their copies in are deleted.
void deletePendingMedia()
{
    const QStringList folders = {FileManagerExt::containerURL().toLocalFile(), Platform::FileLocations::temporary()};
    PendingPostStore::List posts = PendingPostStore::all();
    posts += PendingPostStore::ombrineAll();
    for (const PendingPostPtr &post : posts) {
        const QUrl url(post->file().value_or(QString()));
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        if (std::any_of(folders.begin(), folders.end(), [&](const QString &folder) { return isInside(path, folder); }))
            File(url).deleteFile();
    }
}

// The completions of the logout under way, if any: one asked for meanwhile ends with it.
std::optional<std::vector<std::function<void()>>> &waiting()
{
    static std::optional<std::vector<std::function<void()>>> completions;
    return completions;
}

void clearAccount()
{
    // The keyring may take long to answer (it may ask to be unlocked), and the store waits out the other program's
    // writes: both are waited for off the main thread, in this order, and the logout goes on on the main thread once
    // each is done. The window goes on meanwhile; the screen that asked shows that it waits.
    Keychain::async<bool>(
        [] {
            Keychain::clear();
            return true;
        },
        [](bool) {
            Defaults::clear();
            static const Platform::SerialDispatchQueue store(QStringLiteral("logout"),
                                                             Platform::DispatchQoS::userInitiated);
            store.async([] {
                deletePendingMedia();
                const auto removed = Store::current().removeAllObjects();
                if (removed.isFailure())
                    Log::print(removed.error().message);
                Platform::MainDispatch::async([] {
                    // Nothing of the previous account may outlive logout in this process either.
                    Store::User::clearMemory();
                    PendingPostStore::clearMemory();
                    ImageCache::shared().removeAllObjects();
                    ImageCacheQueue::async([] { ImageCache::deleteAll(); });

                    TalvikAnalytics::shared().clearUser();
                    if (const auto program = steps()) {
                        program->removeWebData();
                        program->resetBadge();
                    }
                    // The transfers' bodies hold the session and the captions.
                    if (MediaUploadManager *uploads = MediaUploadManager::ifMade())
                        uploads->cancelAll();
                    // The keychain no longer gives the ended session (or records it as ended where it kept it).
                    APIEnvironment::forgetEndedSession();
                    const std::vector<std::function<void()>> done = std::move(*waiting());
                    waiting().reset();
                    NotificationCenterExt::post(NotificationNameExt::logout());
                    for (const auto &then : done)
                        then();
                });
            });
        });
}

} // namespace

void LogoutSteps::install(std::shared_ptr<LogoutSteps> steps)
{
    QMutexLocker locker(&stepsLock);
    installedSteps() = std::move(steps);
}

void User::logout(std::function<void()> completion)
{
    if (waiting()) {
        if (completion)
            waiting()->push_back(std::move(completion));
        return;
    }
    waiting().emplace();
    if (const auto program = steps()) {
        program->endAccount();
        program->endCalls();
    }
    if (completion)
        waiting()->push_back(std::move(completion));

    // The session's end goes out with the session it ends: its request is built, its session read ahead off the
    // main thread where that is not known yet, before the keychain is cleared.
    Platform::RequestPreparation::prepare([] {
        sendSessionDestroy();
        // Whatever is sent from here on goes without the session, while the keychain is still being cleared.
        APIEnvironment::endSession();
        clearAccount();
    });
}
