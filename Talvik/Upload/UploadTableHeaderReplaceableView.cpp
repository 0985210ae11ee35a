/*
 * Shows the state of the pending posts at the top of the feed and follows them through two
 * notifications. A status notification moves the bar within the current post's share. An increment
 * notification recounts the store, then either redraws the header or, once no unfailed post is
 * left, ends in the success or the failure display. Counts are read afresh for each redraw, and
 * failedState records which display is up, so that a tap knows whether to requeue the failed posts
 * before it opens the list.
 */
#include "Talvik/Upload/UploadTableHeaderReplaceableView.h"

#include "Core/Localization/Categories/Share.h"
#include "Core/Localization/Categories/Upload.h"
#include "Core/Model/PendingPost.h"
#include "Core/Module/Banner/Banner.h"
#include "Core/Module/Media/MediaUploadTaskManager.h"
#include "Core/Module/Notification/Name/MediaUploadNotificationName.h"
#include "Core/Store/PendingPostStore.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Platform/UI/UIColor.h"
#include "Platform/UI/UIProgressView.h"
#include "Talvik/Feed/FeedTableViewController.h"
#include "Talvik/Share/PendingPosts/PendingPostTableViewController.h"
#include "Talvik/UI/Button/Button.h"
#include "Talvik/UI/Text/StyledLabel.h"

#include <QVBoxLayout>

namespace {

struct Counts {
    qint64 total = 0;
    qint64 current = 0;
    qint64 failed = 0;
    qint64 active = 0;

    static Counts now()
    {
        Counts counts;
        counts.total = PendingPostStore::all().size();
        // Posts the task manager still counts are taken off the total: with 5 pending and 3
        // counted there, current is 2 and the label speaks of 2 out of 5.
        counts.current = counts.total - MediaUploadTaskManager::postCount();
        counts.failed = PendingPostStore::countFailed();
        counts.active = PendingPostStore::countWaitingOrUploading();
        return counts;
    }
};

} // namespace

UploadTableHeaderReplaceableView::UploadTableHeaderReplaceableView()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(8);
    label = new StyledLabel(QString(), this);
    label->setTextStyle(QStringLiteral("Headline"));
    label->setWordWrap(true);
    progressView = new UIProgressView(this);
    progressView->setTrackTintColor(UIColor::fromHex(QStringLiteral("#E5E5EA")));
    actionBtn = new Button(this);
    actionBtn->setStylePrimary(true);
    column->addWidget(label);
    column->addWidget(progressView);
    column->addWidget(actionBtn);
    connect(actionBtn, &UIButton::clicked, this, [this] { onTapViewProgress(); });
    registerObservers();
}

UploadTableHeaderReplaceableView::~UploadTableHeaderReplaceableView()
{
    // The observers capture this, so they have to go before the view does.
    unregisterObservers();
}

UploadTableHeaderReplaceableView *
UploadTableHeaderReplaceableView::with(std::shared_ptr<UploadTableHeaderViewDelegate> delegate)
{
    auto *view = root();
    // The first drawing does without the delegate, which only a tap uses.
    view->updateViews();
    view->uploadTableHeaderViewDelegate = std::move(delegate);
    return view;
}

void UploadTableHeaderReplaceableView::registerObservers()
{
    auto &center = Platform::NotificationCenter::defaultCenter();
    observers.append(
        center.addObserver(NotificationNameExt::mediaUploadIncrement(), [this] { mediaUploadIncrement(); }));
    observers.append(center.addObserver(NotificationNameExt::mediaUploadStatus(),
                                        [this](const float &fraction) { updateProgress(fraction); }));
}

void UploadTableHeaderReplaceableView::unregisterObservers()
{
    for (const auto &token : std::as_const(observers))
        Platform::NotificationCenter::defaultCenter().removeObserver(token);
    // Emptied so that a second call removes nothing: after a success the destructor comes through
    // here again.
    observers.clear();
}

void UploadTableHeaderReplaceableView::updateViews()
{
    const Counts counts = Counts::now();
    progressView->setProgressTintColor(UIColor::brand());
    // Failures show only when no post is waiting or uploading: 2 failed and 1 active still reads
    // as uploading, while 2 failed and 0 active offers the retry.
    if (counts.failed < 1 || counts.active > 0) {
        label->setText(LocalizedString::Upload::uploading(counts.current, counts.total));
        actionBtn->setTitle(LocalizedString::Upload::viewProgress());
        progressView->setHidden(false);
        failedState = false;
    } else {
        label->setText(counts.failed == 1 ? LocalizedString::Upload::Error::general()
                                          : LocalizedString::Upload::Error::title(counts.failed));
        actionBtn->setTitle(LocalizedString::Upload::retry());
        progressView->setHidden(true);
        failedState = true;
    }
}

void UploadTableHeaderReplaceableView::updateProgress(float fraction)
{
    const Counts counts = Counts::now();
    // Nothing pending (everything cleaned up meanwhile): no share to show.
    if (counts.total <= 0)
        return;
    // Posts before the current one count as whole, the current one by its fraction: with total 4,
    // current 2 and fraction 0.5 the bar stands at (0.5 + 1) / 4 = 0.375. With current at 0 the
    // sum can fall below zero, which the clamp turns into an empty bar.
    progressView->setProgress(
        std::clamp((double(fraction) + double(counts.current - 1)) / double(counts.total), 0.0, 1.0), true);
}

void UploadTableHeaderReplaceableView::mediaUploadIncrement()
{
    if (PendingPostStore::countNotFailed() < 1)
        finishUploads();
    else
        updateViews();
}

void UploadTableHeaderReplaceableView::finishUploads()
{
    const qint64 failed = PendingPostStore::countFailed();
    if (failed <= 0)
        showSuccess();
    else
        showFailure(failed);
}

void UploadTableHeaderReplaceableView::showSuccess()
{
    // Unregistered first, so that later upload notifications do not redraw a header that is being
    // replaced.
    unregisterObservers();
    failedState = false;
    Platform::NotificationCenter::defaultCenter().post(NotificationNameExt::mediaUploadFinish());
    (new Banner(LocalizedString::Share::success(), UIColor::bannerGreen()))->present(nullptr);
    if (delegate)
        finish();
}

// Unlike after a success, the observers stay registered, so the header follows the posts again
// once a retry requeues them.
void UploadTableHeaderReplaceableView::showFailure(qint64 count)
{
    (new Banner(LocalizedString::Share::Error::generic(), UIColor::bannerRed()))->present(nullptr);
    label->setText(count < 2 ? LocalizedString::Upload::Error::general()
                             : LocalizedString::Upload::Error::title(count));
    actionBtn->setTitle(LocalizedString::Upload::retry());
    progressView->setHidden(true);
    failedState = true;
}

void UploadTableHeaderReplaceableView::onTapViewProgress()
{
    // A retry opens the list as well, because the delegate is called below in both states.
    if (failedState) {
        PendingPost::requeueAll();
        // Each requeue announces itself before its post is on its way, so the last recount may still have seen
        // nothing but failures.
        updateViews();
    }
    if (uploadTableHeaderViewDelegate)
        uploadTableHeaderViewDelegate->onTapViewProgress();
}

namespace {

class FeedUploadHeaderDelegate : public UploadTableHeaderViewDelegate {
public:
    explicit FeedUploadHeaderDelegate(std::weak_ptr<FeedTableViewController> feed)
        : feed(std::move(feed))
    {
    }
    void onTapViewProgress() override
    {
        // Held weakly, the feed is not kept alive by its own header; once it has gone, a tap does
        // nothing.
        if (const auto screen = feed.lock())
            screen->performGuardedSegue<PendingPostTableViewController>(*screen);
    }

private:
    std::weak_ptr<FeedTableViewController> feed;
};

} // namespace

QWidget *makeFeedUploadHeader(FeedTableViewController &feed)
{
    if (PendingPostStore::all().isEmpty())
        return nullptr;
    // shared_from_this() needs a feed that a shared pointer already owns, so this cannot be called
    // from the feed's constructor.
    return UploadTableHeaderReplaceableView::with(std::make_shared<FeedUploadHeaderDelegate>(
        std::static_pointer_cast<FeedTableViewController>(feed.shared_from_this())));
}
