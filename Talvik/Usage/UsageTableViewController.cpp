/*
 * Runs the usage screen as a chain: the contacts are loaded, the header's selector picks a user
 * from them, that selection starts the usage request, and the answer is posted to the embedded
 * cards. The cards are never called with data directly; they follow the loading, data and
 * unavailable notifications sent here. The cards must therefore be embedded before the first
 * loading post, and the header installed before the contacts are asked for. A failure shows the
 * error row, whose button repeats the step that failed.
 */
#include "Talvik/Usage/UsageTableViewController.h"

#include "Core/Localization/Categories/Error.h"
#include "Core/Localization/Categories/Usage.h"
#include "Core/Localization/LocalizedString.h"
#include "Core/Module/Analytics/AnalyticsEvent.h"
#include "Core/Module/Banner/Banner.h"
#include "Core/Module/Layout/Layout.h"
#include "Core/Module/Notification/Name/UsageNotificationName.h"
#include "Core/Module/Notification/NotificationName.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Platform/Foundation/Guarded.h"
#include "Platform/UI/UIBarButtonItem.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UIScrollView.h"
#include "Platform/UI/UIStoryboard.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/Contacts/ContactsLoader.h"
#include "Talvik/UI/Button/Button.h"
#include "Talvik/UI/NavigationBar/NavigationBar.h"
#include "Talvik/UI/Text/StyledLabel.h"
#include "Talvik/Usage/UsageLoader.h"
#include "Talvik/Usage/UsageMonthViewController.h"
#include "Talvik/Usage/UsageStoryboard.h"
#include "Talvik/Usage/UsageTableHeaderView.h"
#include "Talvik/Usage/UsageTopAppsViewController.h"

#include <QAction>
#include <QEvent>
#include <QKeySequence>
#include <QVBoxLayout>

namespace {

// A scroll view whose content is one column laid out at the view's width: it grows as tall as the column needs.
class ColumnScrollView : public UIScrollView {
public:
    explicit ColumnScrollView(QWidget *parent = nullptr)
        : UIScrollView(parent)
    {
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        contentView()->installEventFilter(this);
    }

    // Runs after each resize and each layout request of the content. Where the column holds
    // wrapping text, its height depends on the width, so it is worked out for the viewport's
    // present width; otherwise the size hint is enough.
    void fit()
    {
        // The column is installed after construction, so a resize may come while there is no
        // layout to measure.
        QLayout *column = contentView()->layout();
        if (!column)
            return;
        const int width = viewport()->width();
        const int height =
            column->hasHeightForWidth() ? column->totalHeightForWidth(width) : column->totalSizeHint().height();
        // An unchanged size is not set again, since resizing the content can itself cause another
        // layout request and so another call here.
        if (contentSize() != QSize(width, height))
            setContentSize(QSize(width, height));
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        UIScrollView::resizeEvent(event);
        fit();
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Qt sends a layout request when something in the column changes its size needs, such as
        // the error row appearing. The event is still handed to the base class and not swallowed
        // here.
        if (watched == contentView() && event->type() == QEvent::LayoutRequest)
            fit();
        return UIScrollView::eventFilter(watched, event);
    }
};

} // namespace

// The header carries the title: the navigation bar shows none, so that it does not say it twice.
UsageTableViewController::UsageTableViewController() = default;

UsageTableViewController::~UsageTableViewController()
{
    // The logout handler captures this as a bare pointer, so its registration must not outlive the
    // controller.
    unregisterFrom(NotificationNameExt::logout());
}

// Builds the column from top to bottom: the error row, three card cells and a stretch. Nothing is
// loaded here, and the cells stay empty until viewDidLoad() embeds the cards.
void UsageTableViewController::loadView()
{
    UIViewController::loadView();
    QWidget *root = view();
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *columnView = new ColumnScrollView(root);
    scroll = columnView;
    layout->addWidget(scroll);
    cardsView = scroll->contentView();
    auto *column = new QVBoxLayout(cardsView);
    column->setContentsMargins(0, 0, 0, 16);
    column->setSpacing(0);

    errorView = new QWidget(cardsView);
    // At a large text size the button goes under the text, which would otherwise break inside its words.
    const bool stacked = UIFont::fontScale() >= 1.5;
    auto *errorRow = new QBoxLayout(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, errorView);
    errorRow->setContentsMargins(16, 8, 16, 8);
    errorRow->setSpacing(12);
    errorLabel = new StyledLabel(LocalizedString::Error::generic(), errorView);
    errorLabel->setTextStyle(QStringLiteral("Body"));
    errorLabel->setNumberOfLines(0);
    errorLabel->setTextColor(UIColor::redDanger());
    retryButton = new Button(errorView);
    retryButton->setTitle(LocalizedString::retry());
    retryButton->setTextStyle(QStringLiteral("CalloutSemibold"));
    // The stretch factor gives the spare room to the text, so the button keeps its own size.
    errorRow->addWidget(errorLabel, 1);
    errorRow->addWidget(retryButton, 0, stacked ? Qt::AlignLeft : Qt::AlignVCenter);
    errorView->hide();
    // The header goes in first, when the view has loaded.
    column->addWidget(errorView);

    // The order is relied on by viewDidLoad(): cell 0 takes the current month, cell 1 the last
    // month and cell 2 the top apps. The container must stay the first direct child widget of its
    // cell, because it is later found by that position and not by a name.
    for (int i = 0; i < 3; ++i) {
        auto *cell = new QWidget(cardsView);
        auto *cellLayout = new QVBoxLayout(cell);
        cellLayout->setContentsMargins(16, 8, 16, 8);
        // The card's container: the card is embedded into it, and it carries the rounded shadow.
        auto *container = new QWidget(cell);
        cellLayout->addWidget(container);
        column->addWidget(cell);
        cardCells.append(cell);
    }
    // Takes up spare height, so that the cards stay together at the top of a tall window.
    column->addStretch(1);
}

void UsageTableViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    log(AnalyticsEvent::openUsage());
    addRefreshControl();
    // F5 and the refresh action do what pulling does.
    auto *refreshAction = new QAction(view());
    refreshAction->setShortcut(QKeySequence::Refresh);
    refreshAction->setShortcutContext(Qt::WindowShortcut);
    view()->addAction(refreshAction);
    connect(refreshAction, &QAction::triggered, this, [this] { refresh(); });
    navigationItem().setRightBarButtonItems(
        {std::make_shared<UIBarButtonItem>(UIBarButtonItem::SystemItem::refresh, [this] { refresh(); })});
    // After failed contacts the whole chain starts again; after a failed usage request the
    // contacts are good and only the usage is asked for again.
    connect(retryButton, &UIButton::clicked, this, [this] {
        if (retryContacts)
            refresh();
        else
            reload();
    });
    // Nothing of the account that has gone stays on screen; its requests went with it.
    registerFor(NotificationNameExt::logout(), [this] { close(); });

    // The two identifiers are put together exactly as the storyboard's monthCard() does it; a
    // difference in either place would leave the segue unfound.
    const QString toCard = UIStoryboard::Builder::identifier<UsageTableViewController, UsageMonthViewController>();
    embed(toCard + QLatin1Char('.') + UsageMonthViewController::rawValue(UsageMonthViewController::Month::current),
          cardCells[0]->findChild<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
    embed(toCard + QLatin1Char('.') + UsageMonthViewController::rawValue(UsageMonthViewController::Month::last),
          cardCells[1]->findChild<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
    embed(UIStoryboard::Builder::identifier<UsageTableViewController, UsageTopAppsViewController>(),
          cardCells[2]->findChild<QWidget *>(QString(), Qt::FindDirectChildrenOnly));

    // Comes after the embedding, since a notification reaches only those already registered when
    // it is posted.
    setToLoading();
    if (auto *navigation = navigationController())
        UINavigationBarExt::addShadow(navigation->navigationBar());
    addCardShadows();

    // The selector picks from the stored contacts at once; with no header installed yet that selection sends no
    // request: the usage is asked for once the contacts have come.
    auto *header = UsageTableHeaderView::with(std::static_pointer_cast<UsageTableViewController>(shared_from_this()));
    // Index 0 puts the header above the error row, which loadView() added first.
    static_cast<QVBoxLayout *>(cardsView->layout())->insertWidget(0, header);
    // Assigned only after with() has returned. A selection made inside it finds this still null,
    // so selectedGrandma() gives nothing and reload() cancels and returns without a request.
    usageHeaderView = header;
    loadContacts(true);
}

void UsageTableViewController::viewWillAppear(bool animated)
{
    UIViewController::viewWillAppear(animated);
    if (auto *navigation = navigationController())
        UINavigationBarExt::addShadow(navigation->navigationBar());
}

void UsageTableViewController::viewWillDisappear(bool animated)
{
    UIViewController::viewWillDisappear(animated);
    if (auto *navigation = navigationController())
        UINavigationBarExt::revert(navigation->navigationBar());
}

// Tells each month card which month it shows, before the card loads. The top apps segue fails the
// prefix test and needs no setting up.
void UsageTableViewController::prepare(UIStoryboardSegue &segue)
{
    UIViewController::prepare(segue);
    const QString toCard = UIStoryboard::Builder::identifier<UsageTableViewController, UsageMonthViewController>();
    if (!segue.identifier().startsWith(toCard + QLatin1Char('.')))
        return;
    // The extra 1 skips the dot: with a prefix of 20 characters the dot is at index 20 and the
    // month begins at 21.
    const auto month = UsageMonthViewController::fromRawValue(segue.identifier().mid(toCard.size() + 1));
    auto *card = dynamic_cast<UsageMonthViewController *>(segue.destination());
    if (month && card)
        card->setMonth(*month);
}

// Null both before the header is installed and when the selector has no user; callers treat the
// two alike.
UserPtr UsageTableViewController::selectedGrandma() const
{
    return usageHeaderView ? usageHeaderView->selectedGrandma() : nullptr;
}

void UsageTableViewController::addCardShadows()
{
    // The const view keeps the loop from detaching, and so copying, the shared Qt list.
    for (QWidget *cell : std::as_const(cardCells)) {
        auto *container = cell->findChild<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        if (!container)
            continue;
        UIViewExt::roundCorners(container, 16);
        UIViewExt::dropShadow(container, 5, 0.1f);
    }
}

// When opening, a failure leaves nothing to show, so the screen closes behind a banner; on a
// refresh it stays and offers a retry. On success the refresh indicator is not ended here but by
// the usage answer or by showEmpty().
void UsageTableViewController::loadContacts(bool opening)
{
    std::weak_ptr<UIViewController> weak = weak_from_this();
    // The guard ties the callback to this controller, so an answer that comes after the screen has
    // gone does not touch it.
    auto done = Platform::guarded(weak, [this, opening](bool loaded) {
        if (!loaded) {
            endRefreshing();
            if (opening) {
                (new Banner(LocalizedString::Error::generic()))->present(nullptr);
                close();
            } else {
                showError(true);
            }
            return;
        }
        contactsApplied = true;
        // The selection reports itself and loads its usage; with no tablet user there is nothing to ask for.
        usageHeaderView->loadUsers();
        if (!selectedGrandma())
            showEmpty();
    });
    // With the account gone the failure path runs at once, inside this call, and not later as an
    // answer would.
    if (Account *owner = account.get())
        owner->contacts().reload(std::move(done));
    else
        done(false);
}

// Starts from the contacts and not from the usage, so that a changed list of users is picked up
// too; the usage request follows from the selection.
void UsageTableViewController::refresh()
{
    setToLoading();
    beginRefreshing();
    loadContacts(false);
}

void UsageTableViewController::reload()
{
    setToLoading();
    Account *owner = account.get();
    if (!owner)
        return;
    const UserPtr grandma = selectedGrandma();
    // With nobody selected, the request for an earlier user is called off, so that its answer does
    // not fill the cards.
    if (!grandma) {
        owner->usage().cancel();
        return;
    }
    std::weak_ptr<GrandmaGetUsageDelegate> delegate =
        std::static_pointer_cast<UsageTableViewController>(shared_from_this());
    // The loader is the account's and may outlive this screen: its answer goes no further than the screen.
    owner->usage().load(grandma->id(), delegate,
                        Platform::guarded(weak_from_this(), [this](std::optional<Usage> usage) {
                            // Comes before the result is looked at, so that the indicator stops
                            // after a failure as well.
                            endRefreshing();
                            // Only a missing value counts as a failure. A usage whose lists are
                            // empty is still an answer and goes to the cards as data.
                            if (!usage) {
                                showError(false);
                                return;
                            }
                            applied = std::move(usage);
                            populateWithData();
                        }));
}

void UsageTableViewController::setToLoading()
{
    show(State::loading);
    NotificationCenterExt::post(NotificationNameExt::usageLoading());
}

// Posts the four parts of the usage under separate names. The days go out as one list for both
// month cards, while the two totals have a name each.
void UsageTableViewController::populateWithData()
{
    show(State::data);
    std::optional<QList<DailyUsage>> days;
    std::optional<QList<TopApps>> apps;
    std::optional<qint64> current, past;
    // With nothing applied the posts still go out, carrying empty optionals, so a receiver can
    // tell a missing list from an empty one.
    if (applied) {
        days = applied->dailyUsage;
        apps = applied->topApps;
        current = applied->totalCurrentUsage;
        past = applied->totalPastUsage;
    }
    NotificationCenterExt::post(NotificationNameExt::usageMonthDataUpdate(), days);
    NotificationCenterExt::post(NotificationNameExt::usageTopAppsUsage(), apps);
    NotificationCenterExt::post(NotificationNameExt::usageTotalCurrentUsage(), current);
    NotificationCenterExt::post(NotificationNameExt::usageTotalPastUsage(), past);
}

void UsageTableViewController::showError(bool contactsFailed)
{
    // Remembered for the retry button, which chooses between refresh() and reload() by it.
    retryContacts = contactsFailed;
    show(State::error);
    NotificationCenterExt::post(NotificationNameExt::usageUnavailable());
}

// The cards get the same notification as after an error, but the error row stays hidden, since
// there is nothing to retry.
void UsageTableViewController::showEmpty()
{
    endRefreshing();
    show(State::empty);
    NotificationCenterExt::post(NotificationNameExt::usageUnavailable());
}

void UsageTableViewController::show(State state)
{
    shown = state;
    // The row does not exist until loadView() has run. Showing or hiding it changes the column's
    // height, which ColumnScrollView picks up through a layout request.
    if (errorView)
        errorView->setVisible(state == State::error);
}

// Nothing to do here: the completion passed in reload() shows the error when it gets no usage.
void UsageTableViewController::handle(const GrandmaGetUsageError &)
{
}

// The user passed in is ignored, as reload() reads the selection from the header; the selector
// must hold the new user before it reports. This also runs for selections made by loadUsers(), not
// only for those made by hand.
void UsageTableViewController::grandmaSelectorDidSelect(const UserPtr &)
{
    log(AnalyticsEvent::usageSelectGrandma());
    reload();
}

// Leaves by whichever way the screen was shown: out of a stack with other screens, or by
// dismissing what was presented. With neither, nothing happens.
void UsageTableViewController::close()
{
    UINavigationController *navigation = navigationController();
    if (navigation && navigation->viewControllers().size() > 1) {
        if (navigation->topViewController().get() == this) {
            navigation->popViewController(true);
        } else {
            // Something was pushed over this screen: it goes from under it, the rest of the stack stays.
            std::vector<UIViewController::Ptr> stack = navigation->viewControllers();
            // A stack of A, this screen and B becomes A and B, so the user stays on B and going
            // back leads to A.
            std::erase_if(stack, [this](const UIViewController::Ptr &c) { return c.get() == this; });
            navigation->setViewControllers(std::move(stack), false);
        }
        return;
    }
    // Here the screen is alone in its stack or has none. A presented stack is dismissed as a
    // whole, since popping its only screen would leave it empty.
    if (navigation && navigation->presentingViewController())
        navigation->dismiss(true);
    else if (presentingViewController())
        dismiss(true);
}
