/*
 * Shows the photo library as a grid, keeps track of the chosen items and passes them to a
 * delegate. The list in `fetched` backs the grid: counts, cells and taps index into it, so each
 * replacement is followed by a selection cleanup and a reload. loadAssets fills it, waiting for
 * the library's read if need be, and photoLibraryDidChange parks newer lists in `changed` until a
 * delayed swap. Choices from the grid go through processAssets and files from the chooser come
 * straight from onTapOtherFiles; both end in handOver.
 */
#include "Talvik/Share/GalleryPicker/GalleryPickerViewController.h"

#include "Core/Localization/Categories/Share.h"
#include "Core/Localization/LocalizedString.h"
#include "Core/Log/Log.h"
#include "Core/Module/Analytics/AnalyticsEvent.h"
#include "Core/Module/Banner/Banner.h"
#include "Core/Queue/MainQueue.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Platform/Foundation/Guarded.h"
#include "Platform/Media/PhotoLibrary.h"
#include "Platform/UI/UIActivityIndicatorView.h"
#include "Platform/UI/UIBarButtonItem.h"
#include "Platform/UI/UIImageView.h"
#include "Platform/UI/UIView.h"
#include "Talvik/Share/GalleryPicker/GalleryPickerCollectionCell.h"
#include "Talvik/UI/Button/Button.h"
#include "Talvik/UI/Text/StyledLabel.h"

#include <QEvent>
#include <QFileDialog>
#include <QImageReader>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

constexpr int nextBarHeight = 80;
// Library changes come in bursts while files are copied; the grid follows once they have settled.
constexpr int changeDelayMilliseconds = 500;

QStringList chooseWithDialog(QWidget *parent, bool imagesOnly, bool multiSelect)
{
    // The image patterns come from Qt because the readable formats depend on the plugins
    // installed. The result is one filter such as "*.png *.jpg *.mp4", with spaces between the
    // patterns.
    QStringList patterns;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    if (!imagesOnly)
        for (const char *video : {"mp4", "m4v", "mov", "webm", "mkv", "avi", "3gp", "mpg", "mpeg", "ogv"})
            patterns << QStringLiteral("*.") + QLatin1String(video);
    QFileDialog dialog(parent);
    dialog.setFileMode(multiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog.setNameFilter(patterns.join(QLatin1Char(' ')));
    // The dialog starts in the first default library folder, or in the home folder when there is
    // none.
    dialog.setDirectory(Platform::PhotoLibrary::defaultFolders().value(0, QDir::homePath()));
    // A cancelled dialog gives an empty list, which onTapOtherFiles takes as nothing to hand over.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

} // namespace

// The chooser is one static object returned by reference, so assigning to it changes the chooser
// for every picker.
GalleryPickerViewController::FileChooser &GalleryPickerViewController::fileChooser()
{
    static FileChooser chooser = chooseWithDialog;
    return chooser;
}

GalleryPickerViewController::GalleryPickerViewController() = default;

GalleryPickerViewController::~GalleryPickerViewController() = default;

void GalleryPickerViewController::loadView()
{
    auto *root = new QWidget;
    UIViewExt::setBackgroundColor(root, Qt::white);
    auto *column = new QVBoxLayout(root);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    collectionView = new UICollectionView(root);
    collectionView->setDataSource(this);
    collectionView->setDelegate(this);
    column->addWidget(collectionView, 1);

    // The no-photo view and the grid have the same stretch in the column, and setNoPhotoView shows
    // one and hides the other, so whichever is visible fills the space.
    noPhotoView = new QWidget(root);
    auto *noPhoto = new QVBoxLayout(noPhotoView);
    noPhoto->setContentsMargins(24, 24, 24, 24);
    noPhoto->addStretch();
    notSeeingLabel = new StyledLabel(QString(), noPhotoView);
    notSeeingLabel->setTextStyle(QStringLiteral("Headline"));
    tapToReviewLabel = new StyledLabel(QString(), noPhotoView);
    tapToReviewLabel->setTextStyle(QStringLiteral("Subheadline"));
    for (StyledLabel *label : {notSeeingLabel, tapToReviewLabel}) {
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
        noPhoto->addWidget(label);
    }
    noPhoto->addStretch();
    noPhotoView->setHidden(true);
    column->addWidget(noPhotoView, 1);

    // The spinner is in no layout, so it is sized here and positioned by eventFilter. It is
    // created after the grid in order to lie above it.
    activityIndicator = new UIActivityIndicatorView(UIActivityIndicatorView::Style::large, root);
    activityIndicator->setHidesWhenStopped(true);
    activityIndicator->resize(activityIndicator->sizeHint());
    // Kept over the middle of the grid, which the layout places.
    collectionView->installEventFilter(this);

    bottomBar = new QWidget(root);
    bottomBar->setMinimumHeight(nextBarHeight);
    auto *bar = new QHBoxLayout(bottomBar);
    bar->setContentsMargins(24, 12, 24, 12);
    nextButton = new Button(bottomBar);
    bar->addWidget(nextButton);
    // Button and bar both start hidden; viewDidLoad shows them for multiple selection, and
    // setNoPhotoView settles them once the library is known.
    nextButton->setHidden(true);
    bottomBar->setHidden(true);
    column->addWidget(bottomBar);

    setView(root);
}

void GalleryPickerViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    // A library set before the view loads is kept; the shared one is only the fallback.
    if (!library)
        library = &Platform::PhotoLibrary::shared();
    connect(library, &Platform::PhotoLibrary::photoLibraryDidChange, this,
            &GalleryPickerViewController::photoLibraryDidChange);
    nextButton->setTitle(LocalizedString::next());
    connect(nextButton, &UIButton::clicked, this, &GalleryPickerViewController::onTapNextBtn);
    collectionView->registerCell<GalleryPickerCollectionCell>();
    navigationItem().setRightBarButtonItem(
        std::make_shared<UIBarButtonItem>(LocalizedString::Share::otherFiles(), UIBarButtonItem::Style::plain,
                                          Platform::guarded(this, [this] { onTapOtherFiles(); })));
    // Both lines apply in either mode: the no-photo view leads to the file chooser.
    notSeeingLabel->setText(LocalizedString::Share::notSeeing());
    tapToReviewLabel->setText(LocalizedString::Share::tapToReview());
    // Without options the picker acts as single selection, although the options struct itself
    // defaults to multiple.
    if (galleryPickerOptions && galleryPickerOptions->isMultiSelect) {
        nextButton->setHidden(false);
        bottomBar->setHidden(false);
    }
    // A plain widget has no click signal, so taps on the no-photo view are caught in eventFilter.
    noPhotoView->installEventFilter(this);
    // Enter, the main keyboard's or the keypad's, does what Next does.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter})
        connect(new QShortcut(QKeySequence(key), view()), &QShortcut::activated, this, [this] {
            // With photos in single selection Next is hidden, and Enter then does nothing.
            if (!nextButton->isHidden())
                onTapNextBtn();
        });
}

void GalleryPickerViewController::viewDidAppear(bool animated)
{
    UIViewController::viewDidAppear(animated);
    // The gaps of 1 belong with the 1 that sizeForItemAt takes off each square; change them
    // together.
    collectionView->setMinimumLineSpacing(1);
    collectionView->setMinimumInteritemSpacing(1);
    // Desktop files need no permission: access is always full.
    Log::info(QStringLiteral("Already authorized for photo access"));
    // Loading runs at each appearance, so returning to the picker reads the library again.
    loadAssets();
    setNoPhotoView();
}

bool GalleryPickerViewController::eventFilter(QObject *watched, QEvent *event)
{
    // The release is consumed here, while the grid's own events below are only observed and carry
    // on to the grid.
    if (watched == noPhotoView && event->type() == QEvent::MouseButtonRelease) {
        onTapOtherFiles();
        return true;
    }
    if (watched == collectionView && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
        // Grid and spinner share the same parent, so the grid's geometry can be used without
        // mapping coordinates.
        QRect spinner(QPoint(), activityIndicator->size());
        spinner.moveCenter(collectionView->geometry().center());
        activityIndicator->setGeometry(spinner);
    }
    return UIViewController::eventFilter(watched, event);
}

// Replacing the list here also refreshes the no-photo view, but not the grid: callers must prune
// the selection and reload the grid themselves.
void GalleryPickerViewController::setAssets(std::optional<std::vector<Platform::MediaAsset>> assets)
{
    fetched = std::move(assets);
    setNoPhotoView();
}

// Fills the grid, or arranges to be called again when the library's read is in. In the waiting
// case `fetched` is left as it was and the spinner keeps turning.
void GalleryPickerViewController::loadAssets()
{
    activityIndicator->startAnimating();
    // A large library is read on a worker: the grid fills once the read is in, and the window stays live meanwhile.
    if (!library->canFetchWithoutWaiting()) {
        // Only one connection is made, however often the view appears while waiting; a second
        // would run the whole load twice for each signal.
        if (!waitingForRead)
            waitingForRead = connect(library, &Platform::PhotoLibrary::readTakenIn, this,
                                     Platform::guarded(this, [this] { loadAssets(); }));
        return;
    }
    // Disconnecting an unset connection is harmless, so this also serves the case where no wait
    // was needed. Clearing the handle lets a later wait connect again.
    disconnect(waitingForRead);
    waitingForRead = {};
    const bool imagesOnly = galleryPickerOptions && galleryPickerOptions->isImageOnly;
    Log::info(imagesOnly ? QStringLiteral("Loading images only for gallery")
                         : QStringLiteral("Loading all assests for gallery"));
    setAssets(library->fetchAssets(imagesOnly));
    // The list just fetched supersedes a parked one, and the delayed callback of that change then
    // finds nothing to do.
    changed.reset();
    // The selection is pruned after the new list is in and before the reload, because cells read
    // it for their check marks.
    pruneSelection();
    collectionView->reloadData();
    scrollToBottom(false);
    activityIndicator->stopAnimating();
}

void GalleryPickerViewController::setNoPhotoView()
{
    // The update is queued and reads the state when it runs, not when it was asked for, so several
    // calls in a row end in the same result.
    MainQueue::async(Platform::guarded(this, [this] {
        // A list not yet read does not count as empty, so the no-photo view stays away during the
        // first load.
        const bool empty = fetched && fetched->empty();
        const bool multi = galleryPickerOptions && galleryPickerOptions->isMultiSelect;
        noPhotoView->setHidden(!empty);
        collectionView->setHidden(empty);
        nextButton->setTitle(empty ? LocalizedString::Share::configureSettings() : LocalizedString::next());
        // An empty library shows the button in either mode, with the other title. With photos
        // present it shows for multiple selection and hides for single.
        nextButton->setHidden(!empty && !multi);
        // isHidden reports the button's own flag even while its parent bar is hidden, which
        // isVisible would not, so the bar can follow the button.
        bottomBar->setHidden(nextButton->isHidden());
    }));
}

// Scrolls to the last item, where the newest photo is. An empty or unread library has no such
// item, and the call does nothing.
void GalleryPickerViewController::scrollToBottom(bool animated)
{
    if (!fetched || fetched->empty())
        return;
    const int count = int(fetched->size());
    MainQueue::async(Platform::guarded(this, [this, count, animated] {
        // The grid may have changed before this runs, so the count is checked again: with a count
        // of 12 the target is item 11, and a grid holding only 10 is left where it is.
        if (count <= collectionView->numberOfItems(0))
            collectionView->scrollToItem(IndexPath{0, count - 1}, animated);
    }));
}

int GalleryPickerViewController::numberOfItemsInSection(UICollectionView &, int)
{
    return fetched ? int(fetched->size()) : 0;
}

// The cell comes back without its asset; willDisplayCell sets the check mark and starts the
// picture.
UICollectionViewCell *GalleryPickerViewController::cellForItemAt(UICollectionView &, const IndexPath &indexPath)
{
    return collectionView->dequeueReusableCell<GalleryPickerCollectionCell>(indexPath);
}

std::optional<QSize> GalleryPickerViewController::sizeForItemAt(UICollectionView &, const IndexPath &)
{
    // A viewport 300 wide gives squares of 99: three of them and two gaps of 1 take 299. Squares
    // of 100 would need 302 and break the row of three. The lower bound of 1 keeps the size
    // positive in a very narrow viewport.
    const int side = std::max(1, collectionView->viewport()->width() / 3 - 1);
    return QSize(side, side);
}

void GalleryPickerViewController::willDisplayCell(UICollectionView &, UICollectionViewCell &cell,
                                                  const IndexPath &indexPath)
{
    auto *galleryCell = qobject_cast<GalleryPickerCollectionCell *>(&cell);
    const Platform::MediaAsset *shown = asset(indexPath.item());
    // An index outside the current list gives no asset, and the cell is then left as it is.
    if (!galleryCell || !shown)
        return;
    const bool multi = galleryPickerOptions && galleryPickerOptions->isMultiSelect;
    // Cells are recycled, so the check mark is set at each display from the stored identifiers.
    galleryCell->checkBox->setHidden(!multi || !selected.contains(shown->localIdentifier));
    galleryCell->set(*shown);
}

// In single selection a tap goes straight to the delegate through a selection of one. In multiple
// selection it only toggles the item and its check mark, and the hand-over waits for Next.
void GalleryPickerViewController::didSelectItemAt(UICollectionView &, const IndexPath &indexPath)
{
    const Platform::MediaAsset *tapped = asset(indexPath.item());
    if (!tapped)
        return;
    if (!galleryPickerOptions || !galleryPickerOptions->isMultiSelect) {
        selected = QStringList{tapped->localIdentifier};
        processAssets();
        // Each tap hands over just its own item.
        selected.clear();
        return;
    }
    // removeOne tells whether the item was there, so this line and the next form a toggle.
    // Choosing A, then B, then A twice more leaves B, A: an item chosen again goes to the end of
    // the order.
    if (!selected.removeOne(tapped->localIdentifier))
        selected << tapped->localIdentifier;
    if (auto *cell = qobject_cast<GalleryPickerCollectionCell *>(collectionView->cellForItem(indexPath)))
        cell->checkBox->setHidden(!selected.contains(tapped->localIdentifier));
}

void GalleryPickerViewController::onTapNextBtn()
{
    // With an empty library the same button carries the other title and opens the file chooser
    // instead.
    if (fetched && fetched->empty()) {
        onTapOtherFiles();
        return;
    }
    // Nothing is logged or handed over for an empty selection; the banner asks for a choice and
    // the picker stays open.
    if (selected.isEmpty()) {
        (new Banner(LocalizedString::Share::selectOne()))->present(nullptr);
        return;
    }
    log(AnalyticsEvent::galleryNext());
    processAssets();
}

// Lets files from outside the library be chosen. They go straight to the delegate and never enter
// `selected`, so a selection made in the grid is neither sent along nor changed.
void GalleryPickerViewController::onTapOtherFiles()
{
    const bool imagesOnly = galleryPickerOptions && galleryPickerOptions->isImageOnly;
    const bool multi = galleryPickerOptions && galleryPickerOptions->isMultiSelect;
    const QStringList paths = fileChooser()(view(), imagesOnly, multi);
    std::vector<Platform::MediaAsset> assets;
    for (const QString &path : paths) {
        Platform::MediaAsset chosen = Platform::MediaAsset::file(path);
        // The type reported by MediaAsset decides here, whatever the chooser let through. Anything
        // that is not an image, or a video where videos are allowed, is dropped without a message.
        const bool media = chosen.mediaType == Platform::MediaAsset::MediaType::image
                           || (!imagesOnly && chosen.mediaType == Platform::MediaAsset::MediaType::video);
        if (media)
            assets.push_back(std::move(chosen));
    }
    // The chooser can be replaced and may return several paths, so single selection is enforced
    // here as well; the first usable file wins.
    if (!multi && assets.size() > 1)
        assets.resize(1);
    if (!assets.empty())
        handOver(assets);
}

// Walks the selection rather than the grid, so the assets come out in the order they were chosen.
// An identifier without a match in `fetched` is skipped.
void GalleryPickerViewController::processAssets()
{
    std::vector<Platform::MediaAsset> assets;
    for (const QString &identifier : selected) {
        if (!fetched)
            break;
        const auto found = std::find_if(fetched->begin(), fetched->end(),
                                        [&](const Platform::MediaAsset &a) { return a.localIdentifier == identifier; });
        if (found != fetched->end())
            assets.push_back(*found);
    }
    handOver(assets);
}

void GalleryPickerViewController::handOver(const std::vector<Platform::MediaAsset> &assets)
{
    if (!galleryPickerOptions)
        return;
    // Locking the weak pointer keeps the delegate alive for the length of the call; if it is
    // already gone, the choice goes nowhere. Closing the picker is left to the delegate.
    if (auto delegate = galleryPickerOptions->delegate.lock())
        delegate->getSelectedLibrary(*this, assets);
}

void GalleryPickerViewController::photoLibraryDidChange()
{
    // Before the first read there is no grid to update, and loadAssets will fetch the current
    // state anyway.
    if (!fetched)
        return;
    const bool imagesOnly = galleryPickerOptions && galleryPickerOptions->isImageOnly;
    auto now = library->fetchAssets(imagesOnly);
    // The comparison is with the newest list known, parked or shown, so a signal that brings
    // nothing new starts no further delay.
    if (now == (changed ? *changed : *fetched))
        return;
    changed = std::move(now);
    // Each differing list schedules its own callback, and the first to run takes the latest one.
    // With changes at 0, 200 and 400 milliseconds, the callback at 500 shows the list from 400,
    // and those at 700 and 900 find `changed` empty.
    MainQueue::asyncAfter(std::int64_t{changeDelayMilliseconds}, Platform::guarded(this, [this] {
                              if (!changed)
                                  return;
                              setAssets(std::exchange(changed, std::nullopt));
                              pruneSelection();
                              collectionView->reloadData();
                              scrollToBottom(false);
                          }));
}

void GalleryPickerViewController::pruneSelection()
{
    // Without a list there is nothing to check against, so the selection is kept rather than
    // emptied.
    if (!fetched)
        return;
    QStringList kept;
    for (const QString &identifier : selected) {
        const bool present = std::any_of(fetched->begin(), fetched->end(), [&](const Platform::MediaAsset &a) {
            return a.localIdentifier == identifier;
        });
        if (present)
            kept << identifier;
    }
    selected = kept;
}

// The pointer leads into `fetched` and is valid only until that list is replaced, so use it at
// once and do not store it. Before the first read, or for an index out of range, it is null.
const Platform::MediaAsset *GalleryPickerViewController::asset(int index) const
{
    if (!fetched || index < 0 || index >= int(fetched->size()))
        return nullptr;
    return &(*fetched)[std::size_t(index)];
}

void GalleryPickerNavigationController::viewWillPresent(const GalleryPickerOptions &options)
{
    auto picker = std::dynamic_pointer_cast<GalleryPickerViewController>(topViewController());
    // Buttons and options apply only when the picker is on top of the stack, which makeStoryboard
    // arranges by making it the root.
    if (!picker)
        return;
    picker->navigationItem().setLeftBarButtonItem(std::make_shared<UIBarButtonItem>(
        LocalizedString::cancel(), UIBarButtonItem::Style::plain, Platform::guarded(this, [this] { onTapCancel(); })));
    // The picker's viewDidLoad reads the options, so they are stored before the next line touches
    // the stack's view.
    picker->galleryPickerOptions = options;
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), view());
    connect(escape, &QShortcut::activated, this, &GalleryPickerNavigationController::onTapCancel);
}

// Cancelling closes the picker without calling the delegate, so the opener is handed nothing.
void GalleryPickerNavigationController::onTapCancel()
{
    dismiss(true);
}

// The stack is the initial scene and the picker its root, which is what viewWillPresent relies on
// to find the picker.
std::shared_ptr<UIStoryboard> GalleryPickerStoryboard::makeStoryboard()
{
    return UIStoryboard::Builder(name())
        .scene<GalleryPickerNavigationController>()
        .scene<GalleryPickerViewController>()
        .root<GalleryPickerNavigationController, GalleryPickerViewController>()
        .initial<GalleryPickerNavigationController>()
        .build();
}
