/*
 * Drives one share's upload and shows how far it has got. Loading the view resets the shared
 * UploadTaskManager, subscribes to the media upload notifications and has the attachments copied
 * one by one; the manager then uploads and submits them. Its progress comes back as notifications,
 * whose handlers set flags and queue redraws on the main thread, where the counts are read afresh
 * from the manager. Success, failure, the alerts and a move to the background all end in
 * dismiss(), which tells the delegate once.
 */
#include "Ombrine/Upload/UploadProgressViewController.h"

#include "Core/Localization/Categories/Ombrine.h"
#include "Core/Log/Log.h"
#include "Core/Module/Keychain/Keychain.h"
#include "Core/Module/Notification/Name/MediaUploadNotificationName.h"
#include "Core/Queue/MainQueue.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Core/Utility/Device.h"
#include "Ombrine/Extension/ExtensionContext.h"
#include "Ombrine/Program/ErrorAlert.h"
#include "Ombrine/Share/ShareAttachment.h"
#include "Ombrine/Share/ShareModel.h"
#include "Ombrine/Upload/LocalNotices.h"
#include "Ombrine/Upload/UploadControllerDelegate.h"
#include "Ombrine/Upload/UploadTaskManager.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Guarded.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UIProgressView.h"
#include "Platform/UI/UIView.h"

#include <QSemaphore>
#include <QVBoxLayout>

namespace Ombrine {

namespace {

// Both the failure notice and the paused notice are added with this subject.
const QString uploadFailedSubject = QStringLiteral("upload_failed");

UploadTaskManager &manager()
{
    return UploadTaskManager::shared();
}

} // namespace

UploadProgressViewController::UploadProgressViewController() = default;

UploadProgressViewController::~UploadProgressViewController() = default;

qint64 UploadProgressViewController::uploadCount() const
{
    // A failed record counts as done here, since it is no longer pending: 4 records with 1 failed,
    // 1 uploaded and 2 pending give 2.
    return totalCount() - pendingCount();
}

qint64 UploadProgressViewController::pendingCount() const
{
    return manager().pendingCount();
}

qint64 UploadProgressViewController::totalCount() const
{
    // Counts records, and a record exists only once its copy has been made. The total therefore
    // grows during the copying and leaves out attachments that could not be copied.
    return manager().totalCount();
}

qint64 UploadProgressViewController::errorCount() const
{
    return manager().errorCount();
}

// Takes a lower value as well; the rule that a fraction must rise is kept in didUploadProgress().
void UploadProgressViewController::setUploadItemProgress(float value)
{
    itemProgress = value;
    refreshUploadProgress();
}

void UploadProgressViewController::loadView()
{
    auto *root = new QWidget;
    UIViewExt::setBackgroundColor(root, Qt::white);

    statusLine = new UILabel(QString(), root);
    statusLine->setFont(UIFont::preferredFont(UIFont::TextStyle::headline));
    statusLine->setTextColor(UIColor::textGrayDarkest());
    statusLine->setTextAlignment(Qt::AlignCenter);
    statusLine->setNumberOfLines(0);

    bar = new UIProgressView(root);
    bar->setProgressTintColor(UIColor::brand());

    notice = new UILabel(QString(), root);
    notice->setFont(UIFont::preferredFont(UIFont::TextStyle::footnote));
    notice->setTextColor(UIColor::textGrayDark());
    notice->setTextAlignment(Qt::AlignCenter);
    notice->setNumberOfLines(0);

    auto *column = new QVBoxLayout(root);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    // The spare height is split 1 to 2 between this stretch and the last one, so the column sits
    // above the middle: of 300 spare pixels, 100 go above it and 200 below.
    column->addStretch(1);
    column->addWidget(statusLine);
    column->addWidget(bar);
    column->addWidget(notice);
    column->addStretch(2);
    setView(root);
}

void UploadProgressViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    // Must run before beginUpload(): it clears the shared manager, and later it would drop this
    // share's own records. The handlers below have to be registered by then too, because
    // beginUpload() posts mediaUploadStart, which sets the started flag.
    initVariables();
    registerFor(NotificationNameExt::mediaUploadStart(), [this] { didStartUpload(); });
    registerFor(NotificationNameExt::mediaUploadIncrement(), [this] { didIncrementUpload(); });
    registerFor(NotificationNameExt::mediaUploadFinish(), [this] { didFinishUpload(); });
    registerFor(NotificationNameExt::mediaUploadStatus(),
                [this](const float &fraction) { didUploadProgress(fraction); });
    registerFor(extensionHostDidEnterBackground(), [this] { didEnterBackground(); });
    setupText();
    navigationItem().setHidesBackButton(true);
    if (!shareModel) {
        Log::error(QStringLiteral("UploadProgressViewController missing required ShareModel"));
        Q_ASSERT_X(false, "UploadProgressViewController", "UploadProgressViewController missing required ShareModel");
        return;
    }
    // Logged out since the share sheet opened: nothing is queued, or the next account to log in would import and
    // post these photos. The screen says so once it shows.
    if (!Keychain::session())
        return;
    beginUpload();
}

void UploadProgressViewController::viewDidAppear(bool animated)
{
    UIViewController::viewDidAppear(animated);
    // With neither network nor session, only the network alert is shown. Either alert ends the
    // share through failAndDismiss().
    if (!Device::hasNetwork())
        showHasNoNetwork();
    else if (!Keychain::session())
        showMustBeLoggedIn();
}

void UploadProgressViewController::viewDidDisappear(bool animated)
{
    UIViewController::viewDidDisappear(animated);
    // From here on the manager's events no longer reach the screen. The uploads themselves are not
    // stopped by this.
    unregisterFrom(NotificationNameExt::mediaUploadStart());
    unregisterFrom(NotificationNameExt::mediaUploadIncrement());
    unregisterFrom(NotificationNameExt::mediaUploadFinish());
    unregisterFrom(NotificationNameExt::mediaUploadStatus());
    unregisterFrom(extensionHostDidEnterBackground());
}

void UploadProgressViewController::initVariables()
{
    manager().clearUploads();
    started = false;
    finished = false;
    cancelled = false;
    itemProgress = 0;
}

// Works in three stages: it posts the start, lets a worker thread feed the attachments to the main
// thread, and returns to the main thread with copiedAll to start the uploads. The worker holds the
// attachment list itself, so the copying does not depend on the screen being alive.
void UploadProgressViewController::beginUpload()
{
    const QList<std::shared_ptr<ShareAttachment>> attachments = shareModel->attachments();
    Log::info(QStringLiteral("Uploading %1 item(s)").arg(attachments.size()));
    Platform::NotificationCenter::defaultCenter().post(NotificationNameExt::mediaUploadStart());
    // The copies are made also when the screen closes meanwhile; the uploads start only from an open screen.
    auto copiedAll = Platform::guarded(weak_from_this(), [this] {
        // The share may have gone to the background during the copying. Without this check the
        // batch completion that cancel() removed would be installed again.
        if (cancelled)
            return;
        refreshUploadProgress();
        refreshUploadCount();
        // Has to be in place before resumeTasks(), which runs it at once if no copy succeeded and
        // the queue is empty.
        manager().batchCompletion = [] { manager().submitWaitingPosts(); };
        manager().resumeTasks();
    });
    // One copy at a time, in the host's order.
    Platform::BackgroundDispatch::async([attachments, copiedAll = std::move(copiedAll)] {
        for (const auto &attachment : attachments) {
            // The release comes from the main thread, so the wait must happen on another one; on
            // the main thread acquire() would block the queue it waits for. The capture by
            // reference holds because the iteration does not end before the release.
            QSemaphore copied;
            MainQueue::async([attachment, &copied] {
                manager().queueUpload(attachment, [&copied](bool queued) {
                    // A failed copy has no record and no upload to report it, so the screen is
                    // told from here.
                    if (!queued)
                        Platform::NotificationCenter::defaultCenter().post(NotificationNameExt::mediaUploadIncrement());
                    copied.release();
                });
            });
            copied.acquire();
        }
        MainQueue::async(copiedAll);
    });
}

void UploadProgressViewController::didStartUpload()
{
    started = true;
    refreshUploadProgress();
    refreshUploadCount();
}

void UploadProgressViewController::didIncrementUpload()
{
    refreshUploadCount();
    refreshUploadProgress();
}

void UploadProgressViewController::didFinishUpload()
{
    // Once this is set, a move to the background no longer cancels the share or adds a paused
    // notice.
    finished = true;
    // A share whose failed upload is followed by a submission hears of its end twice; the first one ends it.
    if (dismissed)
        return;
    refreshUploadCount();
    refreshUploadProgress();
    // One failed copy among many good uploads is enough for the failure path.
    if (errorCount() <= 0)
        finishAndDismiss();
    else
        showFailedUpload();
}

void UploadProgressViewController::didUploadProgress(float fraction)
{
    // Lower and equal fractions are dropped, so 0.4 after 0.6 changes nothing. In this negated
    // form the test drops NaN as well.
    if (!(itemProgress < fraction))
        return;
    setUploadItemProgress(fraction);
}

void UploadProgressViewController::didEnterBackground()
{
    if (finished)
        return;
    // Set first, so that a copiedAll still to come does nothing and showFailedUpload() adds no
    // failure notice beside the paused one.
    cancelled = true;
    // The uploads stop here, so that the app, which finishes the stored records, posts each of them once.
    manager().cancel();
    showCancelledUploadNotification();
    dismiss();
}

void UploadProgressViewController::refreshUploadProgress()
{
    MainQueue::async(Platform::guarded(weak_from_this(), [this] {
        const qint64 total = totalCount();
        // Before anything is copied there is nothing to show.
        const double value = total > 0 ? (double(uploadCount()) + double(itemProgress.load())) / double(total) : 0.0;
        // With 4 records, 1 done and the current one half sent, the value is (1 + 0.5) / 4 =
        // 0.375. The last fraction stays in itemProgress after its item is counted, so with all 4
        // done the sum can reach 5 / 4, which the cap brings down to 1.
        bar->setProgress(std::min(value, 1.0), true);
    }));
}

// The order of the cases matters: a pending upload shows the count even if another has failed, and
// the line goes blank for errors only when nothing is pending. With 3 records uploaded but not
// submitted, the message gets 2 and 3, so it does not announce the end too early.
void UploadProgressViewController::refreshUploadCount()
{
    MainQueue::async(Platform::guarded(weak_from_this(), [this] {
        QString text;
        const qint64 total = totalCount();
        if (!started)
            text = LocalizedString::Ombrine::preparingUploadMessage();
        else if (pendingCount() > 0)
            text = LocalizedString::Ombrine::loadingMessage(uploadCount(), total);
        else if (errorCount() != 0 || total <= 0)
            text = QString();
        else if (!manager().isSubmitted())
            // Everything is uploaded; the posts are not made until the submission has gone through.
            text = LocalizedString::Ombrine::loadingMessage(total - 1, total);
        else
            text = LocalizedString::Ombrine::loadingCompleteMessage();
        statusLine->setText(text);
    }));
}

void UploadProgressViewController::setupText()
{
    MainQueue::async(Platform::guarded(weak_from_this(), [this] {
        navigationItem().setTitle(LocalizedString::Ombrine::lorvane());
        notice->setText(LocalizedString::Ombrine::uploadNotice());
    }));
}

void UploadProgressViewController::finishAndDismiss()
{
    // A successDelay of 1.0 is passed on as 1000. The pause leaves the completion text on the
    // screen before the delegate is told.
    MainQueue::asyncAfter(std::optional<std::int64_t>(qint64(successDelay * 1000)),
                          Platform::guarded(weak_from_this(), [this] { dismiss(); }));
}

void UploadProgressViewController::failAndDismiss()
{
    dismiss();
}

void UploadProgressViewController::dismiss()
{
    MainQueue::async(Platform::guarded(weak_from_this(), [this] {
        // exchange() returns the earlier value, so when two finish events both lead here, only the
        // first goes on to the delegate.
        if (dismissed.exchange(true))
            return;
        if (const auto delegate = uploadControllerDelegate.lock())
            delegate->onUploadCompleted();
    }));
}

void UploadProgressViewController::showFailedUpload()
{
    if (!cancelled)
        showFailedNotification();
    failAndDismiss();
}

void UploadProgressViewController::showErrorAlert(const QString &title, const QString &message,
                                                  const QString &actionTitle)
{
    // The handler uses the screen it is handed instead of capturing this one; the cast relies on
    // that being the screen passed in here.
    ErrorAlert::show(*this, title, message, actionTitle, [](UIViewController &screen) {
        static_cast<UploadProgressViewController &>(screen).failAndDismiss();
    });
}

void UploadProgressViewController::showHasNoNetwork()
{
    showErrorAlert(LocalizedString::Ombrine::cannotUpload(), LocalizedString::Ombrine::cannotUploadNoNetwork(),
                   LocalizedString::Ombrine::ok());
}

void UploadProgressViewController::showMustBeLoggedIn()
{
    showErrorAlert(LocalizedString::Ombrine::cannotUpload(), LocalizedString::Ombrine::cannotUploadLogin(),
                   LocalizedString::Ombrine::ok());
}

void UploadProgressViewController::showFailedNotification()
{
    // Read now and captured by value, so the notice keeps this number even if the manager is
    // cleared before the main queue runs it.
    const qint64 count = errorCount();
    MainQueue::async([count] {
        LocalNotices::shared().add(LocalizedString::Ombrine::cannotUpload(),
                                   LocalizedString::Ombrine::errorUploading(count), uploadFailedSubject);
    });
}

void UploadProgressViewController::showCancelledUploadNotification()
{
    MainQueue::async([] {
        LocalNotices::shared().add(LocalizedString::Ombrine::mediaUploadPaused(),
                                   LocalizedString::Ombrine::resumeUploadNotificationPrompt(), uploadFailedSubject);
    });
}

} // namespace Ombrine
