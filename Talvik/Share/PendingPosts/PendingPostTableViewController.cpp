/*
 * Lists the pending uploads and keeps the rows in step with upload notifications. The store is the
 * single source: rows are built from it on request, and no copy is kept here. Notifications
 * registered in viewWillAppear hop to the main queue, where the row showing the post is restyled
 * directly and reloadUI refreshes the bar buttons. When nothing is waiting, uploading or failed,
 * the screen closes itself.
 */
#include "Talvik/Share/PendingPosts/PendingPostTableViewController.h"

#include "Core/Localization/Categories/Upload.h"
#include "Core/Localization/LocalizedString.h"
#include "Core/Module/Notification/Name/MediaUploadNotificationName.h"
#include "Core/Queue/MainQueue.h"
#include "Core/Store/PendingPostStore.h"
#include "Platform/Foundation/Guarded.h"
#include "Platform/UI/UIAlertController.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UIBarButtonItem.h"
#include "Platform/UI/UINavigationController.h"
#include "Talvik/App/Alert/UIAlertControllerExt.h"
#include "Talvik/App/Presentation/TopLevelPresentable.h"
#include "Talvik/App/Table/TableViewTitle.h"
#include "Talvik/Share/PendingPosts/PendingPostTableViewCell.h"

namespace {

// Must name every notification that viewWillAppear registers for, because viewDidDisappear
// unregisters by this list. A name missing here would stay registered after the screen has gone.
const QList<Platform::NotificationName> &observedNames()
{
    static const QList<Platform::NotificationName> names{
        NotificationNameExt::mediaUploadStartWithID().name, NotificationNameExt::mediaUploadErrorWithID().name,
        NotificationNameExt::mediaUploadErrorSubmittingPosts().name,
        NotificationNameExt::mediaUploadCompleteWithID().name, UIApplication::didBecomeActiveNotification()};
    return names;
}

} // namespace

PendingPostTableViewController::PendingPostTableViewController() = default;

// Asks the store afresh on every call, so two calls in a row may differ in length.
QList<PendingPostPtr> PendingPostTableViewController::pendingPosts() const
{
    return PendingPostStore::all();
}

void PendingPostTableViewController::viewDidLoad()
{
    UITableViewController::viewDidLoad();
    UITableView *table = tableView();
    table->registerCell<PendingPostTableViewCell>();
    table->setEstimatedSectionHeaderHeight(100);
    table->setRowHeight(UITableView::automaticDimension);
    // The estimate equals the least height the cell gives its content.
    table->setEstimatedRowHeight(80);
    auto *header = TableViewTitle::root();
    header->initialize(LocalizedString::Upload::pending());
    table->setTableHeaderView(header);
    table->setContentInset(QMargins(0, 0, 0, 16));

    // The controller owns the buttons and the buttons own their closures, so a strong pointer in
    // them would keep the screen alive for good.
    std::weak_ptr<UIViewController> weak = weak_from_this();
    const auto self = [weak] { return std::static_pointer_cast<PendingPostTableViewController>(weak.lock()); };
    clearBarButtonItem = std::make_shared<UIBarButtonItem>(UIBarButtonItem::SystemItem::trash, [self] {
        if (auto screen = self())
            screen->clearFailedPosts();
    });
    retryBarButtonItem = std::make_shared<UIBarButtonItem>(UIBarButtonItem::SystemItem::refresh, [self] {
        if (auto screen = self())
            screen->retryFailedPosts();
    });
    clearBarButtonItem->setAccessibilityLabel(LocalizedString::delete_());
    retryBarButtonItem->setAccessibilityLabel(LocalizedString::Upload::retry());
    navigationItem().setRightBarButtonItems({clearBarButtonItem, retryBarButtonItem});
    // Sets whether the new buttons are enabled, so it has to follow their installation.
    reloadUI();
}

void PendingPostTableViewController::viewWillAppear(bool animated)
{
    UITableViewController::viewWillAppear(animated);
    const std::weak_ptr<UIViewController> weak = weak_from_this();
    // Handlers run on the posting thread and hop to the main queue; a closed screen drops them.
    const auto onMain = [this, weak](auto work) {
        // Wraps a piece of work as a notification handler: the post ID is copied on the posting
        // thread, and the work runs later on the main queue.
        return [this, weak, work](const std::optional<qint64> &postID) {
            MainQueue::async(Platform::guarded(weak, [this, work, postID] { work(*this, postID); }));
        };
    };
    registerFor(NotificationNameExt::mediaUploadStartWithID(),
                onMain([](PendingPostTableViewController &s, std::optional<qint64> id) { s.startProgress(id); }));
    registerFor(NotificationNameExt::mediaUploadErrorWithID(),
                onMain([](PendingPostTableViewController &s, std::optional<qint64> id) { s.showError(id); }));
    registerFor(NotificationNameExt::mediaUploadCompleteWithID(),
                onMain([](PendingPostTableViewController &s, std::optional<qint64> id) { s.showComplete(id); }));
    // This notification carries no post ID, so it can't go through onMain.
    registerFor(NotificationNameExt::mediaUploadErrorSubmittingPosts(),
                [this, weak] { MainQueue::async(Platform::guarded(weak, [this] { showSubmitPostsError(); })); });
    registerFor(UIApplication::didBecomeActiveNotification(),
                [this, weak] { MainQueue::async(Platform::guarded(weak, [this] { appDidBecomeActive(); })); });
    reloadUI();
    // Brings in what changed while the screen was not registered for notifications.
    tableView()->reloadData();
}

void PendingPostTableViewController::viewDidDisappear(bool animated)
{
    UITableViewController::viewDidDisappear(animated);
    for (const auto &name : observedNames())
        unregisterFrom(name);
}

int PendingPostTableViewController::numberOfRowsInSection(UITableView &, int)
{
    return int(pendingPosts().size());
}

UITableViewCell *PendingPostTableViewController::cellForRowAt(UITableView &table, const IndexPath &indexPath)
{
    auto *cell = table.dequeueReusableCell<PendingPostTableViewCell>(indexPath);
    const QList<PendingPostPtr> posts = pendingPosts();
    // The store may have shrunk since the rows were counted; the row then stays blank instead of
    // reading past the end.
    if (indexPath.row < 0 || indexPath.row >= posts.size())
        return cell;
    // The pointer turns null when the table is destroyed, so a late retry does nothing.
    QPointer<UITableView> reloadable(&table);
    // Rows count from 0 and titles from 1: row 0 of three posts is passed as 1 and 3.
    cell->initialize(posts.at(indexPath.row), indexPath.row + 1, int(posts.size()), [reloadable] {
        if (reloadable)
            reloadable->reloadData();
    });
    return cell;
}

void PendingPostTableViewController::appDidBecomeActive()
{
    tableView()->reloadData();
}

void PendingPostTableViewController::startProgress(std::optional<qint64> postID)
{
    // reloadUI merely queues its work, so the row below is restyled before the screen can close.
    reloadUI();
    if (auto *cell = cellFromID(postID))
        cell->showStart();
}

void PendingPostTableViewController::showError(std::optional<qint64> forPostID)
{
    reloadUI();
    if (auto *cell = cellFromID(forPostID))
        cell->showError();
}

// No single post is named, so the visible rows of all posts still in the store turn to the error
// look, whatever their status.
void PendingPostTableViewController::showSubmitPostsError()
{
    reloadUI();
    // By the posts the rows show: rows of posts already gone from the store stay until the table reloads.
    for (const PendingPostPtr &post : pendingPosts())
        if (auto *cell = cellFromID(post->id()))
            cell->showError();
}

void PendingPostTableViewController::showComplete(std::optional<qint64> forPostID)
{
    if (auto *cell = cellFromID(forPostID))
        cell->showSuccess();
    // The delay lets the finished row be seen before reloadUI may close the screen, as it does
    // after the last upload.
    MainQueue::asyncAfter(std::optional<std::int64_t>(600),
                          Platform::guarded(weak_from_this(), [this] { reloadUI(); }));
}

// Closes the screen or updates the buttons, but leaves the rows alone; callers reload the table
// themselves. The counts are read when the queued block runs. With two failed and none waiting the
// screen stays and the buttons are enabled; with one waiting and none failed it stays with them
// disabled.
void PendingPostTableViewController::reloadUI()
{
    MainQueue::async(Platform::guarded(weak_from_this(), [this] {
        if (PendingPostStore::countWaitingOrUploading() == 0 && PendingPostStore::countFailed() == 0)
            popSelf();
        const bool enabled = PendingPostStore::countFailed() > 0;
        for (const auto &item : navigationItem().rightBarButtonItems())
            item->setEnabled(enabled);
    }));
}

void PendingPostTableViewController::clearFailedPosts()
{
    // The buttons are updated through the queue and may lag behind the store, so the count is
    // checked again.
    if (PendingPostStore::countFailed() <= 0)
        return;
    std::weak_ptr<UIViewController> weak = weak_from_this();
    auto alert = UIAlertControllerExt::make(
        LocalizedString::Upload::Delete::confirmation(), LocalizedString::Upload::Delete::areYouSure(),
        LocalizedString::Upload::Delete::confirmation().toUpper(), true, LocalizedString::cancel(), true,
        [weak](UIAlertAction &) {
            if (auto screen = std::static_pointer_cast<PendingPostTableViewController>(weak.lock()))
                screen->removeFailedPosts();
        },
        {});
    TopLevelPresentable::present(alert);
}

void PendingPostTableViewController::removeFailedPosts()
{
    // The loop runs over a list returned by value, so taking posts out of the queue doesn't
    // disturb it.
    for (const PendingPostPtr &post : pendingPosts())
        if (post->status() == PendingPostStatus::failed)
            post->removeFromQueue();
    // Posts still waiting or uploading keep the screen open; otherwise there is nothing left to
    // show.
    if (PendingPostStore::countWaitingOrUploading() != 0) {
        tableView()->reloadData();
        reloadUI();
    } else {
        popSelf();
    }
}

void PendingPostTableViewController::retryFailedPosts()
{
    // Requeued first, so that the reload below draws the rows from their new status.
    PendingPost::requeueFailed();
    tableView()->reloadData();
    reloadUI();
}

// Finds a row among the visible ones. A null result is normal, for no ID or a row scrolled away,
// and callers skip it; such a row gets its look from initialize when it appears.
PendingPostTableViewCell *PendingPostTableViewController::cellFromID(std::optional<qint64> id)
{
    if (!id)
        return nullptr;
    // The row that shows the post, not the one at the post's place in the store: posts leave the store (submitted,
    // cleared) before the table reloads.
    for (UITableViewCell *visible : tableView()->visibleCells())
        if (auto *cell = qobject_cast<PendingPostTableViewCell *>(visible))
            if (cell->pendingPost && cell->pendingPost->id() == *id)
                return cell;
    return nullptr;
}

void PendingPostTableViewController::popSelf()
{
    auto *navigation = navigationController();
    // Several queued reloadUI calls may ask to close. Once this screen is no longer on top the
    // later ones do nothing, so no other screen is popped by mistake.
    if (navigation && navigation->topViewController().get() == this)
        navigation->popViewController(true);
}
