#pragma once

#include "Core/API/Context/APIUserContext.h"
#include "Core/Model/LocalMedia.h"
#include "Core/UI/Generic/View/SeguePerformable.h"
#include "Platform/UI/UICollectionView.h"
#include "Platform/UI/UITableView.h"
#include "Platform/UI/UIViewController.h"
#include "Talvik/App/Presentation/StoryboardPresentable.h"
#include "Talvik/App/TextEntry/TextViewController.h"
#include "Talvik/Share/Composer/ShareMediaViewable.h"
#include "Talvik/Share/Composer/SharePostsRoute.h"

#include <QPointer>

#include <memory>
#include <optional>

class ActivityViewController;
class Button;
class UIBarButtonItem;
class UILabel;
class UISegmentedControl;

// The share composer: the photos and videos just taken or picked, with one shared caption or a caption each, a
// full-size pager on tap, and Share, which copies every item into the app's own folder and hands the batch to the
// upload queue in the order the person chose.
class SharePostsViewController : public UIViewController,
                                 public StoryboardControllerInstantiable,
                                 public SeguePerformable,
                                 public TextViewControllerDelegate,
                                 public ShareMediaViewable,
                                 public UITableViewDataSource,
                                 public UITableViewDelegate,
                                 public UICollectionViewDataSource,
                                 public UICollectionViewDelegate,
                                 public UIRouteDestination<SharePostsViewController> {
    Q_OBJECT
public:
    void receive(const Input &input) override { setData(input); }
    static constexpr int maximumTiles = 4;
    static constexpr int estimatedRowHeight = 220;

    SharePostsViewController();
    ~SharePostsViewController() override;

    // Outlets, made when the view loads.
    UICollectionView *collectionView = nullptr;
    UITableView *tableView = nullptr;
    std::shared_ptr<UIBarButtonItem> shareBarButtonItem;
    std::shared_ptr<UIBarButtonItem> cancelBarButtonItem;
    UISegmentedControl *segmentControl = nullptr;
    UILabel *addCaptionsLabel = nullptr;
    UILabel *captionDescriptionLabel = nullptr;
    Button *addCaptionButton = nullptr;
    QWidget *headerView = nullptr;
    QWidget *collectionViewContainer = nullptr;

    std::optional<QString> sharedCaption;
    // The hand-off's output, in the order the person chose the items.
    QList<LocalPost> localPostsForUpload;
    std::shared_ptr<TextViewController> textViewController;

    // The side of a square tile in a grid of this width: two to a row, one point apart.
    static int tileSide(int width) { return qMax(1, width / 2 - 1); }
    // The grid's height for its tiles.
    int collectionViewHeight() const;
    // Whether each item takes its own caption: one item, or the second segment.
    bool isPerItemMode() const;
    // Whether Share is at work: its items are being copied or handed over.
    bool isSharing() const { return sharing; }

    void onShare();
    void onCancel();
    void segmentIndexChanged();
    void addSharedCaption();
    std::optional<QString> getCaptionForAsset(const std::optional<SharePostCellData> &postData, int index) const;

    // Copies every item into the app's folder (on a worker), then hands the ready ones over; a second tap while
    // one is at work does nothing.
    void processAssetsForUploading();

    QList<SharePostCellData> data() const override { return items; }
    void setData(const QList<SharePostCellData> &data) override { items = data; }
    void segueToPagingView(const std::optional<Platform::MediaAsset> &asset, int position,
                           const std::optional<LocalMedia> &localMedia) override;
    void setCaptionForCell(const std::optional<SharePostCellData> &postData, const QString &caption) override;

    void textViewControllerDidCancel(TextViewController &textViewController) override;
    void textViewControllerDidPostAction(const QString &withText, TextViewController &textViewController) override;
    bool textViewControllerShouldChangeText(UITextView &textView, int location, int length,
                                            const QString &replacementText) override;

    int numberOfRowsInSection(UITableView &, int section) override;
    UITableViewCell *cellForRowAt(UITableView &, const IndexPath &indexPath) override;
    std::optional<int> heightForHeaderInSection(UITableView &, int) override { return 0; }
    std::optional<int> heightForFooterInSection(UITableView &, int) override { return 0; }
    int numberOfItemsInSection(UICollectionView &, int section) override;
    UICollectionViewCell *cellForItemAt(UICollectionView &, const IndexPath &indexPath) override;
    std::optional<QSize> sizeForItemAt(UICollectionView &, const IndexPath &) override;

    void prepare(UIStoryboardSegue &segue) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Run;
    void itemPrepared(const std::shared_ptr<Run> &run, int position, std::optional<LocalPost> post);
    void finishedProcessing(const std::shared_ptr<Run> &run);
    // `failure` names the items left out, shown once the composer has gone.
    void startBatchUpload(const QString &failure = QString());
    // Queues the chosen items with the session read for them, and closes the composer.
    void handOver(const QString &failure, const std::shared_ptr<const APIUserContext> &context);
    void updateCollectionViewHeight();
    void fitSegmentFont();

    QList<SharePostCellData> items;
    bool sharing = false;
    // Whether the items went to the upload queue, which from then on owns their files.
    bool handedOver = false;
};
