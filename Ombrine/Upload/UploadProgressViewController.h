#pragma once

#include "Core/Module/Notification/Notifiable.h"
#include "Platform/UI/UIViewController.h"

#include <atomic>
#include <memory>

class UILabel;
class UIProgressView;

namespace Ombrine {

class ShareModel;
class UploadControllerDelegate;

// The second screen of a share: runs the whole upload as soon as it loads, with a bar and a status line, and tells
// its delegate once it has finished. Leaving it before the end stops the uploads and leaves a notice; the app
// finishes them from the stored records.
class UploadProgressViewController : public UIViewController, public virtual Notifiable {
    Q_OBJECT
public:
    UploadProgressViewController();
    ~UploadProgressViewController() override;

    static constexpr double successDelay = 1.0;

    // Set by the share screen before the screen loads.
    std::shared_ptr<ShareModel> shareModel;
    // Not owned: the share screen outlives the share.
    std::weak_ptr<UploadControllerDelegate> uploadControllerDelegate;

    qint64 uploadCount() const;
    qint64 pendingCount() const;
    qint64 totalCount() const;
    qint64 errorCount() const;
    float uploadItemProgress() const { return itemProgress; }
    void setUploadItemProgress(float value);
    bool isUploadStarted() const { return started; }
    bool isUploadFinished() const { return finished; }
    bool isUploadCancelled() const { return cancelled; }

    UILabel *progressLabel() const { return statusLine; }
    UIProgressView *progressView() const { return bar; }
    UILabel *uploadNoticeLabel() const { return notice; }

    // The event handlers, as the notifications reach them.
    void didStartUpload();
    void didIncrementUpload();
    void didFinishUpload();
    void didUploadProgress(float fraction);
    void didEnterBackground();

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    void initVariables();
    void failAndDismiss();
    void finishAndDismiss();
    void dismiss();
    void refreshUploadProgress();
    void refreshUploadCount();
    void setupText();
    void beginUpload();
    void showMustBeLoggedIn();
    void showHasNoNetwork();
    void showFailedUpload();
    void showErrorAlert(const QString &title, const QString &message, const QString &actionTitle);
    void showFailedNotification();
    void showCancelledUploadNotification();

    UIProgressView *bar = nullptr;
    UILabel *statusLine = nullptr;
    UILabel *notice = nullptr;
    // Written from the observers' threads, read on the main thread.
    std::atomic<float> itemProgress = 0;
    std::atomic<bool> started = false;
    std::atomic<bool> finished = false;
    std::atomic<bool> cancelled = false;
    // The delegate hears of the end once.
    std::atomic<bool> dismissed = false;
};

} // namespace Ombrine
