#include "Talvik/App/Delegate/AppDelegate.h"

#include "Core/API/Provider/RequestScope.h"
#include "Core/API/TargetType/SkellinAPI.h"
#include "Core/Localization/Categories/Upload.h"
#include "Core/Localization/LocalizedString.h"
#include "Core/Log/Log.h"
#include "Core/Model/PendingPost.h"
#include "Core/Module/Analytics/AnalyticsEvent.h"
#include "Core/Module/Analytics/TalvikAnalytics.h"
#include "Core/Module/Cache/ImageCache.h"
#include "Core/Module/CrashReporter/CrashReporter.h"
#include "Core/Module/Defaults/Defaults.h"
#include "Core/Module/Keychain/Keychain.h"
#include "Core/Module/Layout/Layout.h"
#include "Core/Module/Media/MediaUploadManager.h"
#include "Core/Module/Notification/NotificationName.h"
#include "Core/Queue/ImageCacheQueue.h"
#include "Core/Queue/MainQueue.h"
#include "Core/Store/PendingPostStore.h"
#include "Platform/Foundation/DeviceInfo.h"
#include "Platform/Foundation/FirstPaint.h"
#include "Platform/Services/AnalyticsLogger.h"
#include "Platform/UI/UIAlertController.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UIWindow.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/App/AppFeatures.h"
#include "Talvik/App/Main/MainStoryboard.h"
#include "Talvik/App/Presentation/TopLevelPresentable.h"
#include "Talvik/Response/EmptyResponse.h"
#include "Talvik/UI/NavigationBar/NavigationBar.h"
#include "Talvik/Videochat/VideochatMedia.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSet>

namespace {

AppDelegate *running = nullptr;

// The local files of every pending post, of both programs: termination keeps these.
QSet<QString> pendingUploadFiles()
{
    QSet<QString> paths;
    PendingPostStore::List posts = PendingPostStore::all();
    posts += PendingPostStore::ombrineAll();
    for (const PendingPostPtr &post : posts) {
        const QUrl url(post->file().value_or(QString()));
        if (url.isLocalFile())
            paths.insert(QFileInfo(url.toLocalFile()).absoluteFilePath());
    }
    return paths;
}

} // namespace

AppDelegate::AppDelegate()
{
    running = this;
}

AppDelegate::~AppDelegate()
{
    QObject::disconnect(drainedConnection);
    if (running == this)
        running = nullptr;
}

AppDelegate *AppDelegate::shared()
{
    return running;
}

bool AppDelegate::didFinishLaunching(const LaunchOptions &options)
{
    // The features (call control and the logout's steps among them) are in place before the first screen is made,
    // and answering a call connects its video session through the media server.
    AppFeatures::shared();
    VideochatMedia::install();
    didBecomeActiveFromLaunch = true;
    const std::optional<QUrl> launchLink = options.url.isEmpty() ? std::nullopt : std::optional<QUrl>(options.url);
    handle(launchLink, false);
    enableBatteryMonitoring();
    registerFor(NotificationNameExt::loginSuccess(), [this] { loginSuccess(); });
    registerFor(NotificationNameExt::affiliateChange(), [this] { affiliateChanged(); });
    // Registering talks to the server, the keychain and the desktop's notification service: it waits until the
    // window has painted.
    Platform::FirstPaint::whenPainted([this] {
        if (running != this)
            return;
        // A logout the keyring refused is ended for good once the keyring takes it.
        Keychain::finishLogout();
        if (!Defaults::hasLaunched())
            return;
        if (UIApplication::shared().applicationState() == UIApplication::State::background)
            AppFeatures::shared().notifications->registerPushNotifications();
        else
            registerDevice(true);
    });
    Platform::AnalyticsLogger::shared().configure();
    TalvikAnalytics::shared().setUserFontScale(UIFont::contentSizeCategory());
    CrashReporter::enable();
    CrashReports::sendPendingReport();
    // Bars take the app-wide look when they are made, so it is set before the window builds its first screen.
    UINavigationBarExt::customize();

    window = std::make_shared<UIWindow>();
    window->setRootViewController(makeRootViewController
                                      ? makeRootViewController()
                                      : MainStoryboard::storyboard()->instantiateInitialViewController());
    window->makeKeyAndVisible();

    SocialNetworkFeature &socialNetwork = *AppFeatures::shared().socialNetwork;
    socialNetwork.launched(launchLink);
    if (Defaults::facebookIntegrationEnabled()) {
        socialNetwork.refreshLink();
        socialNetwork.checkDataAccess(window->rootViewController().get());
    }

    NotificationCenterExt::post(NotificationNameExt::appLaunched());
    return true;
}

void AppDelegate::enableBatteryMonitoring()
{
    if (!Platform::DeviceInfo::isBatteryMonitoringEnabled())
        Platform::DeviceInfo::setBatteryMonitoringEnabled(true);
}

void AppDelegate::applicationDidBecomeActive()
{
    // At launch this waits until the window has painted.
    Platform::FirstPaint::whenPainted([this] {
        if (running != this)
            return;
        if (didBecomeActiveFromLaunch)
            registerForce(false);
        appOpened();
        requeuePendingPosts();
        AppFeatures::shared().notifications->loadUnreadCount();
        didBecomeActiveFromLaunch = false;
    });
}

void AppDelegate::requeuePendingPosts()
{
    PendingPostStore::importOmbrinePosts();
    AppFeatures::shared().pendingPosts->requeuePendingPosts(didBecomeActiveFromLaunch);
}

void AppDelegate::appOpened()
{
    log(AnalyticsEvent::appOpen());
    Account::requests().request<EmptyResponse>(trackApiProvider(), TrackAPI::appOpen());
    NotificationCenterExt::post(NotificationNameExt::appOpened());
    AppFeatures::shared().socialNetwork->refreshLinkedAccounts(true);
}

void AppDelegate::applicationWillEnterForeground()
{
    if (AppFeatures::shared().videochat->reopenAnsweredCall())
        return;
    NotificationCenterExt::post(NotificationNameExt::applicationEnteredForeground());
}

void AppDelegate::applicationDidEnterBackground()
{
    ImageCacheQueue::async([] { ImageCache::deleteExpiredFiles(); });
    NotificationCenterExt::post(NotificationNameExt::applicationEnteredBackground());
}

void AppDelegate::applicationWillTerminate()
{
    unregisterFrom(NotificationNameExt::loginSuccess());
    unregisterFrom(NotificationNameExt::affiliateChange());
    Keychain::waitForPendingWork();
    // A program quitting before its window painted made no files: the clean-up waits for the next run's end.
    if (Platform::FirstPaint::isHeld())
        return;
    // A post still waiting for its upload needs its copy at the next start, a transfer its body, and the share
    // program, when it runs, the body it may be writing.
    MediaUploadManager::shared().deleteUnusedBodyFiles(pendingUploadFiles());
    ImageCache::deleteExpiredFiles();
}

bool AppDelegate::windowShouldClose()
{
    const MediaUploadManager *uploads = MediaUploadManager::ifMade();
    if (closeConfirmed || !uploads || !uploads->isBusy())
        return true;
    auto alert =
        std::make_shared<UIAlertController>(LocalizedString::Upload::Close::title(),
                                            LocalizedString::Upload::Close::message(), UIAlertController::Style::alert);
    auto keep = UIAlertAction::make(LocalizedString::Upload::Close::keepUploading(), UIAlertAction::Style::defaultStyle,
                                    [](UIAlertAction &) {
                                        if (AppDelegate *delegate = AppDelegate::shared())
                                            delegate->quitAfterUploads();
                                    });
    alert->addAction(keep);
    alert->addAction(UIAlertAction::make(LocalizedString::Upload::Close::quitNow(), UIAlertAction::Style::destructive,
                                         [](UIAlertAction &) {
                                             if (AppDelegate *delegate = AppDelegate::shared())
                                                 delegate->quitNow();
                                         }));
    alert->addAction(UIAlertAction::make(LocalizedString::cancel(), UIAlertAction::Style::cancel));
    alert->setPreferredAction(keep);
    TopLevelPresentable::present(alert);
    return false;
}

void AppDelegate::quitAfterUploads()
{
    UIScreen::main().widget()->hide();
    // The road may report drained more than once, and the check below may come after it: one quit per answer.
    const auto quitting = std::make_shared<bool>(false);
    const auto quitWhenDrained = [quitting] {
        AppDelegate *delegate = AppDelegate::shared();
        // Shown again meanwhile (a second start brings it forward): the person is back, nothing quits.
        if (*quitting || !delegate || UIScreen::main().widget()->isVisible() || MediaUploadManager::shared().isBusy())
            return;
        *quitting = true;
        QObject::disconnect(delegate->drainedConnection);
        delegate->quitNow();
    };
    QObject::disconnect(drainedConnection);
    drainedConnection = QObject::connect(&MediaUploadManager::shared(), &MediaUploadManager::drained, quitWhenDrained);
    // Drained already, between the question and the answer.
    MainQueue::async(quitWhenDrained);
}

void AppDelegate::quitNow()
{
    closeConfirmed = true;
    if (quit)
        quit();
    else
        QCoreApplication::quit();
}

bool AppDelegate::open(const QUrl &url)
{
    AppFeatures::shared().socialNetwork->opened(url);
    handle(url, true);
    return true;
}

void AppDelegate::loginSuccess()
{
    registerDevice(true);
    const AppFeatures &features = AppFeatures::shared();
    if (Account *account = Account::current()) {
        features.profile->loadProfile(*account);
        features.contacts->loadContacts(*account);
    }
    loadNotifications();
    features.socialNetwork->refreshLinkedAccounts(false);
}

void AppDelegate::loadNotifications()
{
    AppFeatures::shared().notifications->loadNotifications();
}

void AppDelegate::affiliateChanged()
{
    MainQueue::async([] {
        AppDelegate *delegate = AppDelegate::shared();
        if (!delegate || !delegate->window)
            return;
        if (const auto root = delegate->window->rootViewController(); root && root->isViewLoaded()) {
            UIViewExt::replaceInSuperview(root->view());
            // What is presented over the screens (the login, the paused-plan card) stays in front of them.
            for (auto shown = root->presentedViewController(); shown; shown = shown->presentedViewController())
                if (shown->isViewLoaded())
                    shown->view()->raise();
        }
        const auto affiliate = Defaults::affiliate();
        Log::info(QStringLiteral("Reloaded views to reflect branding: ")
                  + (affiliate ? rawValue(*affiliate) : QStringLiteral("none")));
    });
}
