/*
 * Runs the share composer, from captions to handing a batch to the upload queue. The items list is
 * the shared state: tiles and rows are built from it, captions are written back into it and the
 * pager receives a copy. Sharing goes from processAssetsForUploading through worker preparation to
 * itemPrepared on the main queue, then finishedProcessing, startBatchUpload and handOver. The
 * sharing flag blocks a second run, and handedOver tells the destructor whether captured files
 * still belong to the composer. Callbacks that may outlive the screen are guarded by a weak
 * reference.
 */
#include "Talvik/Share/Composer/SharePostsViewController.h"

#include "Core/API/Context/APIUserContext.h"
#include "Core/API/MediaUploadRequest.h"
#include "Core/Localization/Categories/Share.h"
#include "Core/Localization/Categories/Upload.h"
#include "Core/Localization/LocalizedString.h"
#include "Core/Log/Log.h"
#include "Core/Module/Analytics/AnalyticsEvent.h"
#include "Core/Module/Banner/Banner.h"
#include "Core/Module/Media/MediaUploadTaskManager.h"
#include "Core/Module/Media/UploadTask.h"
#include "Core/Module/Notification/Name/MediaUploadNotificationName.h"
#include "Core/Module/Notification/Notifiable.h"
#include "Core/Queue/MainQueue.h"
#include "Core/Queue/StandardQueue.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Platform/Foundation/Guarded.h"
#include "Platform/Media/OwnedMediaFiles.h"
#include "Platform/UI/UIBarButtonItem.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UISegmentedControl.h"
#include "Platform/UI/UIView.h"
#include "Talvik/App/Activity/ActivityViewController.h"
#include "Talvik/App/Presentation/TopLevelPresentable.h"
#include "Talvik/Share/Composer/SharePostCollectionCell.h"
#include "Talvik/Share/Composer/SharePostTableViewCell.h"
#include "Talvik/Share/Pager/ShareMediaPageViewController.h"
#include "Talvik/UI/Button/Button.h"
#include "Talvik/UI/ImageView/PHAssetExt.h"

#include <QEvent>
#include <QFile>
#include <QImageReader>
#include <QShortcut>
#include <QVBoxLayout>

// One Share tap: the loading screen, and a slot per item in the composer's order that its copy fills.
struct SharePostsViewController::Run {
    // Held here so that finishedProcessing can dismiss the same screen that was presented for this
    // tap.
    std::shared_ptr<ActivityViewController> loading;
    // Sized to the item count up front and filled by position, so the order of the posts does not
    // depend on which copy ends first. A slot stays empty when its item failed.
    QList<std::optional<LocalPost>> ready;
    // Zero-based positions, added in the order in which the failures come in.
    QList<int> failed;
    // Items not yet reported. It is set before any work is queued and counted down on the main
    // queue, so it needs no lock.
    int outstanding = 0;
};

namespace {

// What a prepared item becomes: its own copy in the app's folder, or none when it cannot be used.
std::optional<LocalMedia> prepareItem(const SharePostCellData &item)
{
    // Runs on a worker, so it gets the item as a copy and touches nothing of the screen. The
    // library item is tried first; an asset whose kind is neither image, video nor audio falls
    // through to the captured file.
    if (item.asset) {
        const auto kind = PHAssetExt::getMediaType(*item.asset);
        if (kind == MediaType::image || kind == MediaType::video) {
            if (const auto copy = Platform::OwnedMediaFiles::copy(item.asset->url.toLocalFile())) {
                // The copy is what gets posted, so it is the copy that must read as a photo or a video: a file can
                // carry a picture's name and hold anything, or change after it was picked.
                const QUrl url = QUrl::fromLocalFile(*copy);
                const bool readable =
                    kind == MediaType::image ? QImageReader(*copy).canRead() : Platform::isReadableVideo(*copy);
                if (readable)
                    return LocalMedia(url, *kind);
                // An unreadable copy has no further use and would otherwise stay in the folder.
                QFile::remove(*copy);
            }
            Log::error(QStringLiteral("Unable to process asset ") + item.asset->localIdentifier);
            return std::nullopt;
        }
        if (kind == MediaType::audio) {
            Log::error(QStringLiteral("Unable to process asset ") + item.asset->localIdentifier);
            return std::nullopt;
        }
    }
    // A capture is written by the share entry into the app's folder already.
    if (item.uiPickerAsset)
        return item.uiPickerAsset;
    return std::nullopt;
}

} // namespace

SharePostsViewController::SharePostsViewController() = default;
SharePostsViewController::~SharePostsViewController()
{
    // A capture is a file of the program's own that only the upload queue would delete; one left unshared goes now.
    if (handedOver)
        return;
    // The trailing slash makes this a test for the folder's contents: without it, a file under
    // "/data/own2" would also pass as being in "/data/own".
    const QString owned = Platform::OwnedMediaFiles::folder() + QLatin1Char('/');
    for (const SharePostCellData &item : std::as_const(items))
        if (item.uiPickerAsset && item.uiPickerAsset->fileURL.toLocalFile().startsWith(owned))
            QFile::remove(item.uiPickerAsset->fileURL.toLocalFile());
}

// Builds the widgets without texts, data sources or handlers; viewDidLoad adds those. The grid's
// container and the table share the space under the header, and only one of them is shown at a
// time.
void SharePostsViewController::loadView()
{
    auto *root = new QWidget;
    UIViewExt::setBackgroundColor(root, Qt::white);

    headerView = new QWidget(root);
    addCaptionsLabel = new UILabel(QString(), headerView);
    addCaptionsLabel->setFont(UIFont::preferredFont(UIFont::TextStyle::title3));
    addCaptionsLabel->setWordWrap(true);
    segmentControl = new UISegmentedControl({QString(), QString()}, headerView);
    segmentControl->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // Segment 0 is the shared caption, so a composer with several items opens on the grid.
    segmentControl->setSelectedSegmentIndex(0);
    captionDescriptionLabel = new UILabel(QString(), headerView);
    captionDescriptionLabel->setFont(UIFont::preferredFont(UIFont::TextStyle::footnote));
    captionDescriptionLabel->setTextColor(UIColor::textGrayLighter());
    captionDescriptionLabel->setWordWrap(true);
    auto *header = new QVBoxLayout(headerView);
    header->setContentsMargins(16, 12, 16, 8);
    header->setSpacing(8);
    header->addWidget(addCaptionsLabel);
    header->addWidget(segmentControl);
    header->addWidget(captionDescriptionLabel);

    collectionViewContainer = new QWidget(root);
    addCaptionButton = new Button(collectionViewContainer);
    addCaptionButton->setTextStyle(QStringLiteral("Body"));
    // Reads like a field to write in: a light rounded box with the caption or its placeholder.
    addCaptionButton->setBackgroundColor(QColor(0xf2, 0xf2, 0xf7));
    addCaptionButton->setCornerRadius(8);
    addCaptionButton->setTitleColor(UIColor::textGrayDarkest());
    addCaptionButton->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Maximum);
    collectionView = new UICollectionView(collectionViewContainer);
    // Lets the grid shrink and grow with the space there is, up to the maximum height that
    // updateCollectionViewHeight sets.
    collectionView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *container = new QVBoxLayout(collectionViewContainer);
    container->setContentsMargins(0, 0, 0, 0);
    container->setSpacing(8);
    auto *captionRow = new QVBoxLayout;
    captionRow->setContentsMargins(16, 0, 16, 0);
    captionRow->addWidget(addCaptionButton);
    container->addLayout(captionRow);
    container->addWidget(collectionView, 1);
    container->addStretch(0);

    tableView = new UITableView(UITableView::Style::plain, root);

    auto *column = new QVBoxLayout(root);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(headerView);
    column->addWidget(collectionViewContainer, 1);
    column->addWidget(tableView, 1);
    setView(root);
}

// Needs items to be filled in already, since their number decides here whether the header and the
// grid are used at all.
void SharePostsViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    setTitle(LocalizedString::Share::sharePost());
    std::weak_ptr<UIViewController> weak = weak_from_this();
    // The screen owns the bar buttons and they own their handlers, so a strong pointer in a
    // handler would form a cycle and keep the screen alive for good.
    const auto self = [weak] { return std::static_pointer_cast<SharePostsViewController>(weak.lock()); };
    cancelBarButtonItem =
        std::make_shared<UIBarButtonItem>(LocalizedString::cancel(), UIBarButtonItem::Style::plain, [self] {
            if (auto screen = self())
                screen->onCancel();
        });
    shareBarButtonItem =
        std::make_shared<UIBarButtonItem>(LocalizedString::Share::share(), UIBarButtonItem::Style::done, [self] {
            if (auto screen = self())
                screen->onShare();
        });
    cancelBarButtonItem->setTintColor(UIColor::brand());
    shareBarButtonItem->setTintColor(UIColor::brand());
    navigationItem().setLeftBarButtonItem(cancelBarButtonItem);
    navigationItem().setRightBarButtonItem(shareBarButtonItem);
    // Esc cancels and Enter shares, as the bar's two buttons do.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), view()), &QShortcut::activated, this, [this] { onCancel(); });
    // The main Return key and the keypad's Enter are separate keys in Qt, so each gets its own
    // shortcut.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter})
        connect(new QShortcut(QKeySequence(key), view()), &QShortcut::activated, this, [this] { onShare(); });

    tableView->setDataSource(this);
    tableView->setDelegate(this);
    tableView->registerCell<SharePostTableViewCell>();
    tableView->setEstimatedRowHeight(estimatedRowHeight);
    tableView->setRowHeight(UITableView::automaticDimension);
    tableView->setAllowsSelection(false);

    collectionView->setDataSource(this);
    collectionView->setDelegate(this);
    collectionView->registerCell<SharePostCollectionCell>();
    collectionView->setMinimumLineSpacing(1);
    collectionView->setMinimumInteritemSpacing(1);
    // Widths are not final yet at this point; the filter lets the grid's height and the segment
    // font follow later resizes.
    collectionView->installEventFilter(this);
    headerView->installEventFilter(this);

    addCaptionButton->setTitle(LocalizedString::Share::addCaption());
    connect(addCaptionButton, &UIButton::clicked, this, [this] { addSharedCaption(); });
    captionDescriptionLabel->setText(LocalizedString::Share::shareUniqueDescription());
    addCaptionsLabel->setText(LocalizedString::Share::addCaptions());
    connect(segmentControl, &UISegmentedControl::valueChanged, this, [this] { segmentIndexChanged(); });

    // With one item there is nothing to share a caption between, so its row alone is shown and the
    // segments stay hidden.
    if (items.size() <= 1) {
        tableView->setHidden(false);
        collectionViewContainer->setHidden(true);
        headerView->setHidden(true);
    } else {
        segmentControl->setTitle(LocalizedString::Share::sharedCaption(), 0);
        segmentControl->setTitle(LocalizedString::Share::uniqueCaption(), 1);
        fitSegmentFont();
        collectionViewContainer->setHidden(false);
        tableView->setHidden(true);
    }
    layoutIfNeeded();
}

void SharePostsViewController::viewWillAppear(bool animated)
{
    UIViewController::viewWillAppear(animated);
    if (auto *navigation = navigationController())
        navigation->setNavigationBarHidden(false, false);
    navigationItem().setHidesBackButton(false);
    // Sets the grid's height again each time the screen is about to show.
    updateCollectionViewHeight();
}

void SharePostsViewController::fitSegmentFont()
{
    // 17-point semibold, made smaller where large text would push the two titles past the screen's width.
    QFont font = UIFont::preferredFont(UIFont::TextStyle::body);
    font.setPointSizeF(17 * UIFont::fontScale());
    font.setWeight(QFont::DemiBold);
    // Subtracts the header's side margins of 16 each. Before the header has been laid out the
    // screen's width stands in for it.
    const int width = headerView->width() > 0 ? headerView->width() - 32 : UIScreen::main().bounds().width() - 32;
    // Half the width for each title, less some space around it: a header 360 wide leaves 328, and
    // so 144 for each title.
    const int room = width / 2 - 20;
    const auto fits = [&] {
        const QFontMetrics metrics(font);
        return metrics.horizontalAdvance(LocalizedString::Share::sharedCaption()) <= room
               && metrics.horizontalAdvance(LocalizedString::Share::uniqueCaption()) <= room;
    };
    // Takes off one point at a time until both titles fit. The size is tested before each step, so
    // it stops at 9 from 17, but may end just under 9 when the font scale gives a fractional
    // start.
    while (!fits() && font.pointSizeF() > 9)
        font.setPointSizeF(font.pointSizeF() - 1);
    segmentControl->setFont(font);
}

// Only watches: every event goes on to the base class, so the widgets still handle their own
// resizing.
bool SharePostsViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == headerView && event->type() == QEvent::Resize && items.size() > 1)
        fitSegmentFont();
    // Put off to a later turn of the main queue, because the update changes the grid's maximum
    // height and reloads it, which should not happen in the middle of its own resize. The guard
    // covers a screen closed in between.
    if (watched == collectionView && event->type() == QEvent::Resize)
        MainQueue::async(Platform::guarded(weak_from_this(), [this] { updateCollectionViewHeight(); }));
    return UIViewController::eventFilter(watched, event);
}

// Works out the height of a two-column grid for the tiles shown, which are at most maximumTiles.
// No items, or no grid yet, gives 0.
int SharePostsViewController::collectionViewHeight() const
{
    const int tiles = int(qMin<qsizetype>(items.size(), maximumTiles));
    if (tiles == 0 || !collectionView)
        return 0;
    const int side = tileSide(collectionView->viewport()->width());
    // Rounds up, so an odd last tile gets a row of its own: 3 tiles make 2 rows, and with a side
    // of 100 and a spacing of 1 the height is 201.
    const int rows = (tiles + 1) / 2;
    return rows * side + (rows - 1) * collectionView->minimumLineSpacing();
}

void SharePostsViewController::updateCollectionViewHeight()
{
    if (!collectionView)
        return;
    // Keeps at least one pixel when there are no tiles. The reload follows so that the tiles are
    // measured against the current width.
    collectionView->setMaximumHeight(qMax(collectionViewHeight(), 1));
    collectionView->reloadData();
}

// A single item always uses its own caption, although the hidden segment control still stands at
// 0: its caption is written through the table row into the item, not into sharedCaption.
bool SharePostsViewController::isPerItemMode() const
{
    return items.size() == 1 || (segmentControl && segmentControl->selectedSegmentIndex() == 1);
}

void SharePostsViewController::onShare()
{
    processAssetsForUploading();
}

void SharePostsViewController::onCancel()
{
    dismiss(true);
}

// Switches between the two views. The one coming into sight is reloaded, as items or its width may
// have changed while it was hidden. Captions of both kinds are kept, so switching back loses
// nothing.
void SharePostsViewController::segmentIndexChanged()
{
    switch (segmentControl->selectedSegmentIndex()) {
    case 0:
        collectionViewContainer->setHidden(false);
        tableView->setHidden(true);
        updateCollectionViewHeight();
        break;
    case 1:
        collectionViewContainer->setHidden(true);
        tableView->setHidden(false);
        tableView->reloadData();
        break;
    default:
        break;
    }
}

// Edits the one caption for all items. The screen is the editor's delegate here, while in the
// table each row is the delegate of its own editor.
void SharePostsViewController::addSharedCaption()
{
    textViewController.reset();
    auto editor = std::make_shared<TextViewController>(sharedCaption.value_or(QString()), std::nullopt, QString(),
                                                       UIReturnKeyType::done);
    // Stored before presenting, because textViewControllerShouldChangeText ignores the return key
    // while this is empty.
    textViewController = editor;
    editor->delegate = std::static_pointer_cast<SharePostsViewController>(shared_from_this());
    editor->allowsEmptyInput = true;
    TopLevelPresentable::present(editor, true, false, UIScreen::main().bounds(), std::nullopt, {});
}

void SharePostsViewController::textViewControllerDidPostAction(const QString &withText, TextViewController &editor)
{
    layoutIfNeeded();
    const QString trimmed = withText.trimmed();
    addCaptionButton->setTitle(withText.isEmpty() ? LocalizedString::Share::addCaption() : trimmed);
    sharedCaption = withText.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
    editor.dismiss(true);
}

// A lone newline counts as done and is kept out of the text; other changes pass through.
bool SharePostsViewController::textViewControllerShouldChangeText(UITextView &, int, int,
                                                                  const QString &replacementText)
{
    if (replacementText != QStringLiteral("\n") || !textViewController)
        return true;
    // A second owner keeps the editor alive for the calls below, up to and past the reset of the
    // member.
    const auto editor = textViewController;
    textViewControllerDidPostAction(editor->text(), *editor);
    if (auto *text = editor->textView())
        text->clearFocus();
    textViewController.reset();
    return false;
}

// Leaves sharedCaption and the button's title as they were.
void SharePostsViewController::textViewControllerDidCancel(TextViewController &editor)
{
    editor.dismiss(true);
}

// Writes to every matching entry, so a library item picked twice gets the same caption in both
// places. The rows call this after each accepted edit, which makes items the source of the
// captions at share time.
void SharePostsViewController::setCaptionForCell(const std::optional<SharePostCellData> &postData,
                                                 const QString &caption)
{
    for (SharePostCellData &item : items)
        if (item.matches(postData))
            item.caption = caption;
}

std::optional<QString> SharePostsViewController::getCaptionForAsset(const std::optional<SharePostCellData> &postData,
                                                                    int index) const
{
    // In shared mode the arguments do not matter: each post gets the same caption, or none when
    // nothing was entered.
    if (!isPerItemMode())
        return sharedCaption;
    // The position alone is not trusted: the item found there must also match the one asked about,
    // otherwise no caption is given rather than another item's.
    if (index < 0 || index >= items.size() || !items.at(index).matches(postData))
        return std::nullopt;
    return items.at(index).caption;
}

// Only the position is passed on. The item itself is not needed, as prepare gives the pager the
// full list that the position refers to.
void SharePostsViewController::segueToPagingView(const std::optional<Platform::MediaAsset> &, int position,
                                                 const std::optional<LocalMedia> &)
{
    performGuardedSegue<ShareMediaPageViewController>(*this, position);
}

void SharePostsViewController::prepare(UIStoryboardSegue &segue)
{
    // A copy, so it also carries the captions entered so far. Segues to other screens are left
    // alone.
    if (auto *pager = segue.destinationAs<ShareMediaPageViewController>())
        pager->data = items;
}

int SharePostsViewController::numberOfRowsInSection(UITableView &, int)
{
    return int(items.size());
}

// Fills a row from the list each time it is asked for, so a reused row shows the current caption.
// The delegates are weak, since the screen owns the table and a strong reference back would keep
// both alive.
UITableViewCell *SharePostsViewController::cellForRowAt(UITableView &table, const IndexPath &indexPath)
{
    auto *cell = table.dequeueReusableCell<SharePostTableViewCell>(indexPath);
    const SharePostCellData &item = items.at(indexPath.row);
    cell->initAsset(item, item.caption, indexPath.row);
    const auto self = std::static_pointer_cast<SharePostsViewController>(shared_from_this());
    cell->setTextViewControllerDelegate(WeakDelegate<TextViewControllerDelegate>(self));
    cell->setMediaViewDelegate(WeakDelegate<ShareMediaViewable>(self));
    return cell;
}

int SharePostsViewController::numberOfItemsInSection(UICollectionView &, int)
{
    // Must use the same limit as collectionViewHeight, or the grid's height would not fit its
    // rows.
    return int(qMin<qsizetype>(items.size(), maximumTiles));
}

UICollectionViewCell *SharePostsViewController::cellForItemAt(UICollectionView &grid, const IndexPath &indexPath)
{
    auto *cell = grid.dequeueReusableCell<SharePostCollectionCell>(indexPath);
    const SharePostCellData &item = items.at(indexPath.row);
    if (item.asset)
        cell->initAsset(*item.asset, indexPath.row);
    cell->setMediaViewDelegate(
        WeakDelegate<ShareMediaViewable>(std::static_pointer_cast<SharePostsViewController>(shared_from_this())));
    // Done after initAsset, which would hide the band again. The label counts the items beyond the
    // last tile: with a maximum of 4 and 7 items, the tile at index 3 says 3 more.
    if (items.size() > maximumTiles && indexPath.row == maximumTiles - 1)
        cell->showMoreLabel(int(items.size()) - maximumTiles);
    return cell;
}

// Square tiles, with the side from the same tileSide call as in collectionViewHeight, so the rows
// fill the computed height exactly.
std::optional<QSize> SharePostsViewController::sizeForItemAt(UICollectionView &grid, const IndexPath &)
{
    const int side = tileSide(grid.viewport()->width());
    return QSize(side, side);
}

// Starts one share run. Each item is prepared as a worker task of its own, and each reports
// exactly once, successful or not, which is what lets the count in Run reach zero.
void SharePostsViewController::processAssetsForUploading()
{
    if (sharing || items.isEmpty())
        return;
    // The flag is needed besides the disabled button, because the Return and Enter shortcuts call
    // onShare directly. After a successful hand-over it stays set, so nothing can be shared twice
    // while the screen closes.
    sharing = true;
    shareBarButtonItem->setEnabled(false);

    auto run = std::make_shared<Run>();
    run->loading = std::make_shared<ActivityViewController>(LocalizedString::loading());
    run->ready = QList<std::optional<LocalPost>>(items.size());
    run->outstanding = int(items.size());
    // Queued for a later turn, so it checks again whether anything is still outstanding before it
    // shows the loading screen.
    MainQueue::async(Platform::guarded(weak_from_this(), [this, run] {
        if (run->outstanding > 0)
            present(run->loading, true);
    }));

    for (int position = 0; position < items.size(); ++position) {
        // The worker gets its own copies of the item and its caption, both taken on the main
        // thread at the time of the tap, so later edits to the list cannot race with it.
        const SharePostCellData item = items.at(position);
        const std::optional<QString> caption = getCaptionForAsset(item, position);
        // The taken flag shows whether the guarded call really ran. When the composer has gone the
        // call is skipped, the flag stays false and the caller still has the prepared file on its
        // hands.
        auto prepared =
            Platform::guarded(weak_from_this(), [this, run, position](std::optional<LocalPost> post, bool &taken) {
                taken = true;
                itemPrepared(run, position, std::move(post));
            });
        StandardQueue::async([prepared, item, caption] {
            std::optional<LocalPost> post;
            if (const auto media = prepareItem(item))
                post = LocalPost(*media, caption);
            // Remembers whether the file was copied from a library item. Only such a copy is
            // deleted when nobody takes it; a capture's file is left to the composer's destructor.
            MainQueue::async([prepared, post, copied = item.asset.has_value()]() mutable {
                bool taken = false;
                prepared(post, taken);
                if (!taken && post && copied)
                    QFile::remove(post->localMedia.fileURL.toLocalFile()); // Never handed over: our copy goes.
            });
        });
    }
}

// Runs on the main queue for each finished item. The slot is chosen by position, so with three
// items ending in the order 2, 0, 1 the posts still come out as 0, 1, 2.
void SharePostsViewController::itemPrepared(const std::shared_ptr<Run> &run, int position,
                                            std::optional<LocalPost> post)
{
    if (post)
        run->ready[position] = std::move(post);
    else
        run->failed.append(position);
    // The last item to report moves the run on, whichever it is.
    if (--run->outstanding == 0)
        finishedProcessing(run);
}

// Gathers the usable posts and the message about the others, then waits for the loading screen to
// go. Some failures do not stop the rest: the batch goes ahead and the message is kept until the
// composer has closed.
void SharePostsViewController::finishedProcessing(const std::shared_ptr<Run> &run)
{
    // Clears what an earlier attempt may have left, so a retry does not add to it.
    localPostsForUpload.clear();
    for (const auto &post : run->ready)
        if (post)
            localPostsForUpload.append(*post);

    // Names the items that could not be used, by their place in the person's list.
    QString failure;
    if (!run->failed.isEmpty()) {
        QStringList which;
        std::sort(run->failed.begin(), run->failed.end()); // in list order, not the order the copies ended in
        for (int position : run->failed)
            which << LocalizedString::Upload::itemTitle(position + 1, int(items.size()));
        failure = LocalizedString::Share::Error::corruptMedia() + QLatin1Char(' ') + which.join(QStringLiteral(", "));
    }
    auto afterLoading = Platform::guarded(weak_from_this(), [this, failure] {
        if (localPostsForUpload.isEmpty()) {
            // Nothing could be used: the composer stays for the person to cancel or try again.
            (new Banner(failure))->present(nullptr);
            // Makes a new attempt possible; without this the check at the start of
            // processAssetsForUploading would turn it away.
            sharing = false;
            shareBarButtonItem->setEnabled(true);
            return;
        }
        startBatchUpload(failure);
    });
    // If the loading screen is up or on its way, the next step waits for its dismissal, so that
    // two presentation changes do not overlap. If it was never presented there is no dismissal to
    // wait for, and the step runs directly.
    if (run->loading->presentingViewController() || run->loading->isBeingPresented())
        run->loading->dismiss(false, afterLoading);
    else
        afterLoading();
}

void SharePostsViewController::startBatchUpload(const QString &failure)
{
    // The session may take long to read (the keyring may ask to be unlocked): it is read off the main thread where
    // the app does not know it yet, and the composer stays until it is known.
    APIUserContext::read(
        Platform::guarded(weak_from_this(), [this, failure](std::shared_ptr<const APIUserContext> context) {
            handOver(failure, context);
        }));
}

// The last step, reached only with at least one post. It turns each post into an upload task,
// queues them as one batch, announces the start and closes the composer.
void SharePostsViewController::handOver(const QString &failure, const std::shared_ptr<const APIUserContext> &context)
{
    // A copy of the list, independent of the member that is cleared below.
    const QList<LocalPost> posts = localPostsForUpload;
    log(AnalyticsEvent::share(posts.size()));
    Log::info(QStringLiteral("Uploading %1 item(s)").arg(posts.size()));
    // Queued last item first: the feed lists the batch newest first, so the first chosen item ends on top.
    QList<std::shared_ptr<UploadTask>> tasks;
    // Posts A, B, C are therefore appended as C, B, A.
    for (auto post = posts.crbegin(); post != posts.crend(); ++post) {
        const MediaUpload upload(post->localMedia.fileURL, post->localMedia.type);
        Log::info(QStringLiteral("file url: ") + post->localMedia.fileURL.toString());
        MediaUploadRequest request(context, upload, UploadMediaMode::silent, post->comment);
        tasks.append(BatchPostMediaUploadTask::make(
            std::move(request), true, std::nullopt, {}, [](const QString &error) { Log::error(error); },
            [] { NotificationCenterExt::post(NotificationNameExt::mediaUploadIncrement()); }));
    }
    MediaUploadTaskManager::post()->enqueueForBatch(tasks);
    // From here on the files belong to the upload queue. Set before the dismissal, since the
    // destructor would otherwise delete captures that are still waiting to be uploaded.
    handedOver = true;
    NotificationCenterExt::post(NotificationNameExt::mediaUploadStart());
    localPostsForUpload.clear();
    // Told once the composer has gone, on the screen beneath it.
    dismiss(true, [failure] {
        if (!failure.isEmpty())
            (new Banner(failure))->present(nullptr);
    });
}
