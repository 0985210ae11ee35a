/*
 * Shows a list of websites from the server as a table whose content follows one state value.
 * viewDidLoad() registers the cells and calls loadResources(), which sets the state to loading,
 * redraws, sends the request, and on the reply stores the outcome and redraws again. The row count
 * and the choice of cell are both worked out from that state and the list, so the two have to
 * change together. Retry runs loadResources() again, and a tap reads the website kept in the cell
 * itself.
 */
#include "Talvik/Settings/HelpfulResourcesTableViewController.h"

#include "Core/API/Provider/RequestScope.h"
#include "Core/Localization/Categories/HelpfulResources.h"
#include "Core/Localization/LocalizedString.h"
#include "Core/Log/Log.h"
#include "Core/Module/Analytics/AnalyticsEvent.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UILabel.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/App/Presentation/VisibleScreen.h"
#include "Talvik/UI/Button/Button.h"
#include "Talvik/UI/ImageView/ActivityIndicatedImageView.h"
#include "Talvik/UI/Text/StyledLabel.h"

#include <QVBoxLayout>

namespace {

constexpr int resourcesSideMargin = 20;
// The banner's proportions (width by height).
constexpr double bannerAspect = 16.0 / 9.0;

} // namespace

HelpfulResourcesHeaderView::HelpfulResourcesHeaderView()
{
    setAutoFillBackground(true);
    setPalette(QPalette(Qt::white));
    titleLabel = new StyledLabel(QString(), this);
    titleLabel->setTextStyle(QStringLiteral("Title1"));
    titleLabel->setWordWrap(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(resourcesSideMargin, 24, resourcesSideMargin, 12);
    column->addWidget(titleLabel);
}

// Turns every space into a line break, so each word gets its own line: a title of two words takes
// two lines, one of three words three, before any wrapping.
void HelpfulResourcesHeaderView::initialize()
{
    titleLabel->setText(LocalizedString::HelpfulResources::title().replace(QLatin1Char(' '), QLatin1Char('\n')));
}

HelpfulResourcesCell::HelpfulResourcesCell()
{
    resourceImage = new ActivityIndicatedImageView(contentView());
    resourceImage->setContentMode(UIImageView::ContentMode::scaleAspectFill);
    // Hidden until initialize() finds a banner key, so a row without a banner leaves no gap for
    // it.
    resourceImage->hide();
    titleLabel = new UILabel(QString(), contentView());
    titleLabel->setFont(UIFont::preferredFont(UIFont::TextStyle::headline));
    titleLabel->setWordWrap(true);
    descriptionLabel = new UILabel(QString(), contentView());
    descriptionLabel->setFont(UIFont::preferredFont(UIFont::TextStyle::body));
    descriptionLabel->setWordWrap(true);
    visitSiteLabel = new UILabel(LocalizedString::HelpfulResources::visitSite(), contentView());
    visitSiteLabel->setFont(UIFont::preferredFont(UIFont::TextStyle::footnote));
    auto *column = new QVBoxLayout(contentView());
    column->setContentsMargins(resourcesSideMargin, 12, resourcesSideMargin, 16);
    column->setSpacing(6);
    column->addWidget(resourceImage);
    column->addWidget(titleLabel);
    column->addWidget(descriptionLabel);
    column->addWidget(visitSiteLabel);
}

// Fills a fresh or reused cell. The banner's branch has no counterpart that hides the image, so it
// relies on the constructor or prepareForReuse() having hidden it before.
void HelpfulResourcesCell::initialize(const Website &shown)
{
    titleLabel->setText(shown.name);
    descriptionLabel->setText(shown.description.value_or(QString()));
    descriptionLabel->setVisible(shown.description.has_value());
    resource = shown;
    if (shown.bannerKey) {
        // Held to the banner's proportions at the row's width.
        const int width = qMax(1, contentView()->width() - 2 * resourcesSideMargin);
        // With a content view 400 wide the image gets 400 - 40 = 360, and 360 / (16 / 9) = 202.5
        // is cut to a height of 202. A content view 40 wide or less counts as 1, since the
        // subtraction would give zero or a negative number.
        resourceImage->setFixedHeight(int(width / bannerAspect));
        resourceImage->show();
        resourceImage->loadImage(shown.bannerKey, QStringLiteral("rgba_full.png"), true, true);
    }
}

// Takes the last website out of the cell before its next use. Dropping `resource` also makes a tap
// on a cell not yet filled again do nothing.
void HelpfulResourcesCell::prepareForReuse()
{
    UITableViewCell::prepareForReuse();
    resourceImage->setImage(UIImage());
    resourceImage->hide();
    titleLabel->clear();
    descriptionLabel->clear();
    resource.reset();
}

HelpfulResourcesSkeletonCell::HelpfulResourcesSkeletonCell()
{
    setSelectionStyle(SelectionStyle::none);
    auto *column = new QVBoxLayout(contentView());
    column->setContentsMargins(resourcesSideMargin, 16, resourcesSideMargin, 16);
    column->setSpacing(8);
    for (int line = 0; line < 3; ++line) {
        auto *bar = new SkeletonStyledLabel(contentView());
        bar->setTextStyle(QStringLiteral("Body"));
        column->addWidget(bar);
    }
}

HelpfulResourcesMessageCell::HelpfulResourcesMessageCell()
{
    setSelectionStyle(SelectionStyle::none);
    messageLabel = new UILabel(QString(), contentView());
    messageLabel->setFont(UIFont::preferredFont(UIFont::TextStyle::body));
    messageLabel->setWordWrap(true);
    messageLabel->setAlignment(Qt::AlignHCenter);
    retryButton = new Button(contentView());
    retryButton->setTitle(LocalizedString::retry());
    auto *column = new QVBoxLayout(contentView());
    column->setContentsMargins(resourcesSideMargin, 24, resourcesSideMargin, 24);
    column->setSpacing(12);
    column->addWidget(messageLabel);
    column->addWidget(retryButton, 0, Qt::AlignHCenter);
    connect(retryButton, &UIButton::clicked, this, [this] {
        if (onRetry)
            onRetry();
    });
}

// An empty `retry` hides the button, which is how one cell serves both the failed list and the
// empty one.
void HelpfulResourcesMessageCell::initialize(const QString &message, std::function<void()> retry)
{
    messageLabel->setText(message);
    onRetry = std::move(retry);
    retryButton->setVisible(bool(onRetry));
}

void HelpfulResourcesTableViewController::open()
{
    log(AnalyticsEvent::helpfulResources());
    VisibleScreen::show(std::make_shared<HelpfulResourcesTableViewController>());
}

void HelpfulResourcesTableViewController::viewDidLoad()
{
    UITableViewController::viewDidLoad();
    tableView()->registerCell<HelpfulResourcesCell>();
    tableView()->registerCell<HelpfulResourcesSkeletonCell>();
    tableView()->registerCell<HelpfulResourcesMessageCell>();
    tableView()->setEstimatedRowHeight(200);
    tableView()->setEstimatedSectionHeaderHeight(300);
    // Last, because it reloads the table at once, and the rows then asked for need the cell types
    // registered above.
    loadResources();
}

// Also serves as the retry. The old list stays in place until a new one arrives, but
// cellForRowAt() tests for loading first, so no old rows show meanwhile. The reply's callback
// holds the screen by a weak pointer, so a pending request does not keep it alive.
void HelpfulResourcesTableViewController::loadResources()
{
    loadState = State::loading;
    tableView()->reloadData();
    Account::requests().request<ExternalResourceListResponse>(
        externalResourceApiProvider(), ExternalResourceAPI::list(), nullptr,
        Platform::guarded(weak_from_this(),
                          [this](Platform::Result<ExternalResourceListResponse, Platform::RequestError> r) {
                              if (r) {
                                  list = r.value().resources;
                                  loadState = State::loaded;
                              } else {
                                  Log::error(QStringLiteral("The helpful resources failed to load"));
                                  loadState = State::failed;
                              }
                              tableView()->reloadData();
                          }));
}

int HelpfulResourcesTableViewController::numberOfRowsInSection(UITableView &, int)
{
    switch (loadState) {
    case State::loading:
        return 2;
    case State::loaded:
        // An empty list still takes one row, for the message cell; three websites take three rows.
        return list.isEmpty() ? 1 : int(list.size());
    case State::failed:
        return 1;
    }
    return 0;
}

UITableViewCell *HelpfulResourcesTableViewController::cellForRowAt(UITableView &, const IndexPath &indexPath)
{
    if (loadState == State::loading)
        return dequeue<HelpfulResourcesSkeletonCell>(indexPath);
    // The row test fails only for an empty list, whose single row 0 is not below size 0; that row
    // falls through to the message cell.
    if (loadState == State::loaded && indexPath.row < list.size()) {
        auto *cell = dequeue<HelpfulResourcesCell>(indexPath);
        cell->initialize(list.at(indexPath.row));
        return cell;
    }
    auto *cell = dequeue<HelpfulResourcesMessageCell>(indexPath);
    if (loadState == State::failed)
        cell->initialize(LocalizedString::HelpfulResources::Error::loadFailed(),
                         Platform::guarded(weak_from_this(), [this] { loadResources(); }));
    else
        cell->initialize(LocalizedString::HelpfulResources::empty(), {});
    return cell;
}

QWidget *HelpfulResourcesTableViewController::viewForHeaderInSection(UITableView &, int)
{
    auto *header = HelpfulResourcesHeaderView::root();
    header->initialize();
    return header;
}

// Measures a throwaway header made and filled like the shown one. The text has to be set before
// heightForWidth(), because a wrapped label's height depends on both its text and the width.
std::optional<int> HelpfulResourcesTableViewController::heightForHeaderInSection(UITableView &table, int)
{
    // The two-line title at the current text size, whole.
    HelpfulResourcesHeaderView header;
    header.initialize();
    return header.heightForWidth(table.viewport()->width());
}

void HelpfulResourcesTableViewController::didSelectRowAt(UITableView &table, const IndexPath &indexPath)
{
    table.deselectRow(indexPath);
    // Placeholder and message cells fail this cast, so taps on them end here.
    auto *cell = dynamic_cast<HelpfulResourcesCell *>(table.cellForRow(indexPath));
    if (!cell || !cell->resource)
        return;
    log(AnalyticsEvent::helpfulResourceSelection(cell->resource->id));
    // A link from the server opens only as a web page.
    if (cell->resource->isWebPage())
        UIApplication::shared().open(cell->resource->url);
    else
        Log::error(QStringLiteral("A helpful resource's link is no web page"));
}
