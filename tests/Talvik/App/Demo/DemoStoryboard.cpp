/*
 * Builds a small demo app from two storyboards to exercise tables, grids, alerts, controls,
 * gestures, paging and segues. In the first, a tab bar holds a contact list, a form of controls
 * and a tile grid; choosing a contact shows a detail scene, its edit button presents an editor,
 * and Done unwinds to the list. The second puts a pager inside a navigation controller.
 * Controllers ask for segues by identifier, and the storyboard at the end of each group declares
 * them, so the two must agree. Callbacks append short strings to lists such as log, gestures and
 * turns, leaving a trace of what ran.
 */
#include "DemoStoryboard.h"

#include "Core/UI/Generic/View/UIViewControllerExt.h"
#include "Platform/UI/UIActivityIndicatorView.h"
#include "Platform/UI/UIAlertController.h"
#include "Platform/UI/UIBarButtonItem.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UIColor.h"
#include "Platform/UI/UIDatePicker.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UIGestureRecognizer.h"
#include "Platform/UI/UIImageView.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UILayer.h"
#include "Platform/UI/UIPickerView.h"
#include "Platform/UI/UIProgressView.h"
#include "Platform/UI/UIRefreshControl.h"
#include "Platform/UI/UISearchBar.h"
#include "Platform/UI/UISegmentedControl.h"
#include "Platform/UI/UISwitch.h"
#include "Platform/UI/UITextField.h"
#include "Platform/UI/UITextView.h"
#include "Talvik/App/Presentation/TopLevelPresentable.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using UIViewControllerExt::identifierForSegueTo;

// Builds the child views and layouts once per cell. Reuse changes only the texts and the
// visibility of the star.
DemoPersonCell::DemoPersonCell()
{
    photo = new UIImageView(UIImage::named(QStringLiteral("star")), contentView());
    photo->setFixedSize(40, 40);
    photo->setContentMode(UIImageView::ContentMode::scaleAspectFit);
    name = new UILabel(QString(), contentView());
    name->setFont(UIFont::preferredFont(UIFont::TextStyle::headline));
    place = new UILabel(QString(), contentView());
    place->setFont(UIFont::preferredFont(UIFont::TextStyle::footnote));
    place->setTextColor(UIColor::fromHex(QStringLiteral("#8e8e93")));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(name);
    texts->addWidget(place);
    auto *row = new QHBoxLayout(contentView());
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(12);
    row->addWidget(photo);
    // The stretch of 1 gives the texts the width left over beside the fixed 40 pixel photo.
    row->addLayout(texts, 1);
    setAccessoryType(AccessoryType::disclosureIndicator);
}

// Sets all three parts on every call, because a recycled cell still carries the star visibility of
// its last row; prepareForReuse clears the texts only.
void DemoPersonCell::initialize(const QString &text, const QString &where, bool starred)
{
    name->setText(text);
    place->setText(where);
    photo->setVisible(starred);
}

void DemoPersonCell::prepareForReuse()
{
    UITableViewCell::prepareForReuse();
    // Counts how often this cell has been recycled.
    ++reuses;
    name->setText(QString());
    place->setText(QString());
}

// The label starts empty; DemoGridViewController::cellForItemAt writes the number into it for each
// item.
DemoTileCell::DemoTileCell()
{
    UILayer *layer = UILayer::of(contentView());
    layer->setBackgroundColor(UIColor::fromHex(QStringLiteral("#dcd8f7")));
    layer->setCornerRadius(10);
    label = new QLabel(contentView());
    label->setAlignment(Qt::AlignCenter);
    auto *column = new QVBoxLayout(contentView());
    column->addWidget(label);
}

// The tab item is filled in the constructor, so the tab bar can show it before any view of this
// tab is loaded.
DemoListNavigationController::DemoListNavigationController()
{
    tabBarItem().setTitle(QStringLiteral("Family"));
    tabBarItem().setImage(UIImage::named(QStringLiteral("list")).toIcon());
    tabBarItem().setBadgeValue(QStringLiteral("3"));
}

DemoListViewController::DemoListViewController()
{
    // The name must be the same as the one given to unwind in DemoStoryboard::makeStoryboard, or
    // Done in the editor finds no action here.
    addUnwindAction(QStringLiteral("unwindToDemoList"), &DemoListViewController::unwindToDemoList);
    const QStringList names{QStringLiteral("Anna"), QStringLiteral("Bo"),  QStringLiteral("Carla"),
                            QStringLiteral("Dag"),  QStringLiteral("Eli"), QStringLiteral("Frida")};
    // The six names repeat while the number keeps counting, which makes every entry unique: i = 0
    // gives "Anna 1", i = 6 gives "Anna 7" and i = 199 gives "Bo 200".
    for (int i = 0; i < 200; ++i)
        everyone.append(QStringLiteral("%1 %2").arg(names[i % names.size()]).arg(i + 1));
}

// Section 0 reads the starred list and any other section the full one, the same split as in
// numberOfRowsInSection. A row out of range gives an empty string, since value() does not assert.
QString DemoListViewController::nameAt(const IndexPath &path) const
{
    return path.section == 0 ? starred.value(path.row) : everyone.value(path.row);
}

void DemoListViewController::viewDidLoad()
{
    setTitle(QStringLiteral("Family"));
    tableView()->registerCell<DemoPersonCell>();
    // Rows take their height from the layout inside the cell.
    tableView()->setRowHeight(UITableView::automaticDimension);
    setRefreshControl(new UIRefreshControl);
    connect(refreshControl(), &UIRefreshControl::valueChanged, this, [this]() {
        log.append(QStringLiteral("refresh"));
        // Nothing is loaded, so the refresh ends at once; without this call the control would go
        // on showing that it is busy.
        refreshControl()->endRefreshing();
    });
    auto *header = new UILabel(QStringLiteral("Hello, Sam"));
    header->setFont(UIFont::preferredFont(UIFont::TextStyle::title2));
    header->setContentsMargins(16, 12, 16, 12);
    tableView()->setTableHeaderView(header);
    navigationItem().setRightBarButtonItem(
        std::make_shared<UIBarButtonItem>(UIBarButtonItem::SystemItem::add, [this]() { showActionSheet(); }));
    navigationItem().setLeftBarButtonItem(std::make_shared<UIBarButtonItem>(
        QStringLiteral("Alert"), UIBarButtonItem::Style::plain, [this]() { showAlert(); }));
}

void DemoListViewController::viewWillAppear(bool animated)
{
    UITableViewController::viewWillAppear(animated);
    log.append(QStringLiteral("viewWillAppear"));
}

// The counts must come from the same lists that nameAt reads, or the table would ask for rows that
// have no name.
int DemoListViewController::numberOfRowsInSection(UITableView &, int section)
{
    return int(section == 0 ? starred.size() : everyone.size());
}

// The cell may have shown another row before, so its whole content is set again here. Place and
// star depend on the section alone, not on the person.
UITableViewCell *DemoListViewController::cellForRowAt(UITableView &, const IndexPath &path)
{
    auto *cell = dequeue<DemoPersonCell>(path);
    cell->initialize(nameAt(path), path.section == 0 ? QStringLiteral("Bergen · 12°") : QStringLiteral("Oslo"),
                     path.section == 0);
    return cell;
}

// Section 0 gets the tappable banner and the other section a plain title. heightForHeaderInSection
// makes the same choice, so a change of header type here needs the matching height there.
QWidget *DemoListViewController::viewForHeaderInSection(UITableView &, int section)
{
    if (section == 0) {
        auto *banner = TableViewSectionTitleBannerResponsive::root();
        banner->initialize(this, QStringLiteral("Grandma's photo account needs linking again. Tap to link it."));
        return banner;
    }
    auto *title = TableViewSectionTitle::root();
    title->initialize(QStringLiteral("All Contacts"));
    return title;
}

std::optional<int> DemoListViewController::heightForHeaderInSection(UITableView &, int section)
{
    return section == 0 ? TableViewSectionTitleBannerResponsive::height : TableViewSectionTitle::height;
}

// Looks the name up through nameAt, as cellForRowAt does, so the segue carries the name that the
// row shows.
void DemoListViewController::didSelectRowAt(UITableView &, const IndexPath &path)
{
    performGuardedSegue<DemoDetailViewController>(*this, nameAt(path));
}

// Ignores the identifier and the sender: transitionAllowed() alone decides for every segue that
// asks.
bool DemoListViewController::shouldPerformSegue(const QString &, const std::any &)
{
    return transitionAllowed();
}

void DemoListViewController::prepare(UIStoryboardSegue &segue)
{
    log.append(QStringLiteral("prepare ") + segue.identifier());
}

// Only section 1 can be swiped. Starred rows return no configuration, and the handler below can
// therefore index the full list directly.
std::optional<UISwipeActionsConfiguration>
DemoListViewController::trailingSwipeActionsConfigurationForRowAt(UITableView &, const IndexPath &path)
{
    if (path.section != 1)
        return std::nullopt;
    UIContextualAction remove;
    remove.style = UIContextualAction::Style::destructive;
    remove.title = QStringLiteral("Delete");
    // The path is copied into the handler, so it names the row as it was when the swipe actions
    // were asked for.
    remove.handler = [this, path](UIContextualAction &, QWidget *, std::function<void(bool)> done) {
        // The entry leaves the list before the table is told, because the table compares its rows
        // with numberOfRowsInSection: with 200 entries the count must already be 199 when
        // deleteRows runs. Calling done(true) last reports that the action was carried out.
        everyone.removeAt(path.row);
        tableView()->deleteRows({path});
        done(true);
    };
    return UISwipeActionsConfiguration{{remove}, true};
}

// Reached through the name registered in the constructor when the editor's Done button unwinds. It
// only notes the segue's identifier.
void DemoListViewController::unwindToDemoList(UIStoryboardSegue &segue)
{
    log.append(QStringLiteral("unwind ") + segue.identifier());
}

void DemoListViewController::showAlert()
{
    auto alert = std::make_shared<UIAlertController>(
        QStringLiteral("Invite"),
        QStringLiteral("Edith has invited you to join the family circle. Would you like to join?"),
        UIAlertController::Style::alert);
    alert->addAction(UIAlertAction::make(QStringLiteral("No"), UIAlertAction::Style::cancel,
                                         [this](UIAlertAction &) { log.append(QStringLiteral("alert No")); }));
    // Kept in a variable because the same action object is needed twice. It has to be added first,
    // since the preferred action must be one of the alert's own actions.
    auto yes = UIAlertAction::make(QStringLiteral("Yes"), UIAlertAction::Style::defaultStyle,
                                   [this](UIAlertAction &) { log.append(QStringLiteral("alert Yes")); });
    alert->addAction(yes);
    alert->setPreferredAction(yes);
    alert->addTextField([](UITextField &field) { field.setPlaceholder(QStringLiteral("Your name")); });
    TopLevelPresentable::present(alert);
}

// The actions have no handlers, so a choice here leaves no entry in the log, unlike the choices in
// showAlert.
void DemoListViewController::showActionSheet()
{
    auto sheet =
        std::make_shared<UIAlertController>(QStringLiteral("Post"), QString(), UIAlertController::Style::actionSheet);
    sheet->addAction(UIAlertAction::make(QStringLiteral("Share"), UIAlertAction::Style::defaultStyle));
    sheet->addAction(UIAlertAction::make(QStringLiteral("Hide"), UIAlertAction::Style::defaultStyle));
    sheet->addAction(UIAlertAction::make(QStringLiteral("Delete"), UIAlertAction::Style::destructive));
    sheet->addAction(UIAlertAction::make(QStringLiteral("Cancel"), UIAlertAction::Style::cancel));
    TopLevelPresentable::present(sheet, true, true);
}

void DemoBadgeViewController::viewDidLoad()
{
    auto *label = new UILabel(QStringLiteral("Embedded child"), view());
    label->setAlignment(Qt::AlignCenter);
    label->setTextColor(Qt::white);
    view()->setStyleSheet(QStringLiteral("background: #5b4bd6; border-radius: 8px;"));
    // The container that DemoDetailViewController embeds this scene in sets no height, so the
    // scene states its own.
    view()->setFixedHeight(36);
    auto *column = new QVBoxLayout(view());
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(label);
}

// The person must be set before the view loads, because the title and the name label read it once,
// here.
void DemoDetailViewController::loadView()
{
    // The base call comes first, since the layout and the child views below are all attached to
    // view().
    UIViewController::loadView();
    setTitle(person);
    auto *column = new QVBoxLayout(view());
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    auto *photo = new UIImageView(UIImage::named(QStringLiteral("star")), view());
    photo->setFixedSize(96, 96);
    column->addWidget(photo, 0, Qt::AlignHCenter);
    auto *name = new UILabel(QString(), view());
    // One label holds two runs with their own colour and font: the bold name and a smaller green
    // "online". The two leading spaces of the second run keep them apart.
    name->setAttributedText(
        UIAttributedString()
            .append(person, Qt::black, UIFont::systemFont(22, UIFont::Weight::bold))
            .append(QStringLiteral("  online"), UIColor::fromHex(QStringLiteral("#34c759")), UIFont::systemFont(15)));
    name->setAlignment(Qt::AlignCenter);
    column->addWidget(name);
    progress = new UIProgressView(view());
    progress->setProgress(0.6);
    column->addWidget(progress);
    auto *call = new UIButton(view());
    call->setTitle(QStringLiteral("Video call"));
    // This title belongs to the selected state. Each tap flips that state in the target below, so
    // the button alternates between "Video call" and "Calling…".
    call->setTitle(QStringLiteral("Calling…"), UIButton::State::selected);
    call->setTitleColor(Qt::white);
    call->setBackgroundColor(UIColor::fromHex(QStringLiteral("#5b4bd6")));
    call->setCornerRadius(10);
    call->setMinimumHeight(44);
    call->addTarget([call]() { call->setSelected(!call->isSelected()); });
    column->addWidget(call);
    auto *container = new QWidget(view());
    column->addWidget(container);
    // The identifier is derived from the two scene types, so this works only while makeStoryboard
    // declares an embed between the same two.
    embed(identifierForSegueTo<DemoBadgeViewController>(*this), container);
    // Takes up the spare height, which keeps the content at the top.
    column->addStretch();
    navigationItem().setRightBarButtonItem(
        std::make_shared<UIBarButtonItem>(UIBarButtonItem::SystemItem::edit, [this]() {
            // Hands the person on, so that the editor can build its heading and text field from
            // the same name.
            UIViewControllerExt::performSegueTo<DemoEditorViewController>(*this, person);
        }));
}

void DemoEditorViewController::loadView()
{
    UIViewController::loadView();
    auto *column = new QVBoxLayout(view());
    column->setContentsMargins(16, 24, 16, 16);
    auto *top = new QHBoxLayout;
    auto *heading = new UILabel(QStringLiteral("Edit ") + person, view());
    heading->setFont(UIFont::preferredFont(UIFont::TextStyle::headline));
    auto *done = new UIButton(view());
    done->setTitle(QStringLiteral("Done"));
    // Here the identifier is written out by hand as source, arrow and destination. Renaming either
    // class means changing this string too, because the compiler cannot check it against the
    // unwind declared in makeStoryboard.
    done->addTarget([this]() { performSegue(QStringLiteral("DemoEditorViewController->DemoListViewController")); });
    top->addWidget(heading, 1);
    top->addWidget(done);
    column->addLayout(top);
    field = new UITextField(view());
    field->setText(person);
    column->addWidget(field);
    auto *notes = new UITextView(view());
    notes->setText(QStringLiteral("Likes crosswords and the harbour."));
    // The stretch gives the notes all the height that the heading and the text field leave.
    column->addWidget(notes, 1);
}

DemoControlsNavigationController::DemoControlsNavigationController()
{
    tabBarItem().setTitle(QStringLiteral("Controls"));
    tabBarItem().setImage(UIImage::named(QStringLiteral("controls")).toIcon());
}

namespace {

// Supplies two columns without keeping any state. Titles in column 0 are the row plus one, from 1
// to 12; those in column 1 are the row padded to two digits, from 00 to 59, so row 5 reads "05".
class DemoPicker : public UIPickerViewDataSource, public UIPickerViewDelegate {
public:
    int numberOfComponents(UIPickerView &) override { return 2; }
    int numberOfRowsInComponent(UIPickerView &, int component) override { return component == 0 ? 12 : 60; }
    QString titleForRow(UIPickerView &, int row, int component) override
    {
        return component == 0 ? QString::number(row + 1) : QStringLiteral("%1").arg(row, 2, 10, QLatin1Char('0'));
    }
};

} // namespace

void DemoControlsViewController::loadView()
{
    UIViewController::loadView();
    setTitle(QStringLiteral("Controls"));
    auto *column = new QVBoxLayout(view());
    auto *form = new QFormLayout;
    column->addLayout(form);
    // Keeps the form at the top instead of spreading its rows over the full height.
    column->addStretch();
    form->setContentsMargins(8, 4, 8, 4);
    auto *search = new UISearchBar(view());
    search->setShowsCancelButton(true);
    form->addRow(search);
    auto *name = new UITextField(view());
    name->setPlaceholder(QStringLiteral("E-mail"));
    form->addRow(QStringLiteral("Text field"), name);
    auto *toggle = new UISwitch(view());
    toggle->setOn(true);
    form->addRow(QStringLiteral("Switch"), toggle);
    auto *segments =
        new UISegmentedControl({QStringLiteral("Day"), QStringLiteral("Week"), QStringLiteral("Month")}, view());
    segments->setSelectedSegmentIndex(1);
    form->addRow(QStringLiteral("Segments"), segments);
    auto *progress = new UIProgressView(view());
    progress->setProgress(0.35);
    form->addRow(QStringLiteral("Progress"), progress);
    auto *spinner = new UIActivityIndicatorView(view());
    spinner->startAnimating();
    form->addRow(QStringLiteral("Activity"), spinner);
    auto *date = new UIDatePicker(view());
    date->setDatePickerMode(UIDatePicker::Mode::date);
    date->setDate(QDateTime(QDate(2026, 12, 13), QTime(12, 0)));
    form->addRow(QStringLiteral("Date"), date);
    // The wheel is handed plain pointers to this object, so it has to outlive the wheel. Being
    // static it does, and as it has no state one instance can serve every wheel.
    static DemoPicker picker;
    auto *wheel = new UIPickerView(view());
    wheel->setDataSource(&picker);
    wheel->setDelegate(&picker);
    // The rows are loaded before any is selected. Row 6 of column 0 then reads "7", and row 30 of
    // column 1 reads "30".
    wheel->reloadAllComponents();
    wheel->selectRow(6, 0);
    wheel->selectRow(30, 1);
    wheel->setFixedHeight(120);
    form->addRow(QStringLiteral("Picker"), wheel);
    auto *image = new UIImageView(UIImage::named(QStringLiteral("star")), view());
    image->setFixedSize(48, 48);
    // Makes one handler per gesture name. The inner lambda copies the name and the controller
    // pointer, because record itself is gone once loadView returns while the recognizers go on
    // calling their handlers.
    auto record = [this](const QString &what) {
        return [this, what](UIGestureRecognizer &recognizer) {
            // Only a finished gesture is noted, so a pan does not add an entry for every move on
            // the way.
            if (recognizer.state() == UIGestureRecognizer::State::recognized
                || recognizer.state() == UIGestureRecognizer::State::ended)
                gestures.append(what);
        };
    };
    (new UITapGestureRecognizer(record(QStringLiteral("tap")), 1))->attach(image);
    (new UITapGestureRecognizer(record(QStringLiteral("double tap")), 2))->attach(image);
    (new UIPanGestureRecognizer(record(QStringLiteral("pan"))))->attach(image);
    form->addRow(QStringLiteral("Gestures"), image);
}

// Titles are set here and not in loadView, as the tab needs its title before the grid is first
// opened.
DemoGridViewController::DemoGridViewController()
{
    setTitle(QStringLiteral("Grid"));
    tabBarItem().setTitle(QStringLiteral("Grid"));
}

// The collection view itself becomes the root view through setView, so the base loadView is not
// called and no plain view is made first.
void DemoGridViewController::loadView()
{
    grid = new UICollectionView;
    grid->setDataSource(this);
    grid->registerCell<DemoTileCell>();
    // Together with the insets and spacing below, a row of four tiles needs 4 * 86 + 3 * 6 + 2 * 8
    // = 378 pixels of width.
    grid->setItemSize(QSize(86, 86));
    grid->setSectionInset(QMargins(8, 8, 8, 8));
    grid->setMinimumInteritemSpacing(6);
    grid->setMinimumLineSpacing(6);
    setView(grid);
}

UICollectionViewCell *DemoGridViewController::cellForItemAt(UICollectionView &view, const IndexPath &path)
{
    auto *cell = view.dequeueReusableCell<DemoTileCell>(path);
    // Items count from 0 and labels from 1, so item 0 shows "1".
    cell->label->setText(QString::number(path.item() + 1));
    return cell;
}

// Every segue that the controllers perform needs its entry here: show for a chosen row,
// presentModally for the edit button, embed for the badge and unwind for Done. The list in
// relationship gives the tabs and their order, and each root entry names the first scene of a
// navigation controller.
std::shared_ptr<UIStoryboard> DemoStoryboard::makeStoryboard()
{
    return UIStoryboard::Builder(name())
        .scene<DemoTabBarController>()
        .scene<DemoListNavigationController>()
        .scene<DemoListViewController>()
        .scene<DemoDetailViewController>()
        .scene<DemoEditorViewController>()
        .scene<DemoBadgeViewController>()
        .scene<DemoControlsNavigationController>()
        .scene<DemoControlsViewController>()
        .scene<DemoGridViewController>()
        .initial<DemoTabBarController>()
        .relationship(QStringLiteral("DemoTabBarController"),
                      {QStringLiteral("DemoListNavigationController"),
                       QStringLiteral("DemoControlsNavigationController"), QStringLiteral("DemoGridViewController")})
        .root<DemoListNavigationController, DemoListViewController>()
        .root<DemoControlsNavigationController, DemoControlsViewController>()
        .show<DemoListViewController, DemoDetailViewController>()
        .presentModally<DemoDetailViewController, DemoEditorViewController>(UIModalPresentationStyle::fullScreen)
        .embed<DemoDetailViewController, DemoBadgeViewController>()
        .unwind<DemoEditorViewController, DemoListViewController>(QStringLiteral("unwindToDemoList"))
        .build();
}

// Keeps the sender and puts it in two titles. For "Anna 1" the top controller, if there is one, is
// titled "Photos from Anna 1", while this controller's own navigation item reads just "Anna 1".
void DemoSheetNavigationController::viewWillPresent(const QString &sender)
{
    received = sender;
    if (auto root = topViewController())
        root->setTitle(QStringLiteral("Photos from ") + received);
    navigationItem().setTitle(received);
}

// Creates all pages up front. The list of colours sets how many there are, so three colours give
// "Page 1 of 3" to "Page 3 of 3", and the order in all is the paging order.
DemoPagesViewController::DemoPagesViewController()
{
    const QStringList colours{QStringLiteral("#ffd6a5"), QStringLiteral("#caffbf"), QStringLiteral("#9bf6ff")};
    for (int i = 0; i < colours.size(); ++i) {
        auto page = std::make_shared<UIViewController>();
        auto *label = new UILabel(QStringLiteral("Page %1 of %2").arg(i + 1).arg(colours.size()), page->view());
        label->setFont(UIFont::preferredFont(UIFont::TextStyle::title1));
        label->setAlignment(Qt::AlignCenter);
        page->view()->setStyleSheet(QStringLiteral("background: %1;").arg(colours[i]));
        auto *column = new QVBoxLayout(page->view());
        column->addWidget(label);
        // The shared pointer in all keeps a page alive while the pager is not showing it.
        all.push_back(page);
    }
}

void DemoPagesViewController::loadView()
{
    UIViewController::loadView();
    auto *column = new QVBoxLayout(view());
    column->setContentsMargins(0, 0, 0, 0);
    auto *close = new UIButton(view());
    close->setTitle(QStringLiteral("Close"));
    // The navigation controller is what gets dismissed, taking this scene with it. Without one the
    // button does nothing.
    close->addTarget([this]() {
        if (auto *navigation = navigationController())
            navigation->dismiss(true);
    });
    auto *stage = new QWidget(view());
    column->addWidget(stage, 1);
    column->addWidget(close);
    embed(identifierForSegueTo<UIPageViewController>(*this), stage);
}

// Sets up the pager when the embed segue from loadView arrives; a segue to another kind of
// controller is left alone. The constructor has already filled all, so front() has a page to
// return, and that first page is shown without animation.
void DemoPagesViewController::prepare(UIStoryboardSegue &segue)
{
    if (auto controller = std::dynamic_pointer_cast<UIPageViewController>(segue.destinationPtr())) {
        pages = controller;
        pages->setDataSource(this);
        pages->setDelegate(this);
        pages->setViewControllers({all.front()}, UIPageViewController::NavigationDirection::forward, false);
    }
}

// Finds the page by address. The search starts at 1 because the first page has nothing before it;
// that page, or one not in the list, gives null, which tells the pager to stop there.
UIViewController::Ptr DemoPagesViewController::viewControllerBefore(UIPageViewController &, UIViewController &page)
{
    for (size_t i = 1; i < all.size(); ++i)
        if (all[i].get() == &page)
            return all[i - 1];
    return nullptr;
}

UIViewController::Ptr DemoPagesViewController::viewControllerAfter(UIPageViewController &, UIViewController &page)
{
    // Written as i + 1 < size() because size() - 1 would wrap round to a huge number for an empty
    // list. The last page is never matched and so falls through to null.
    for (size_t i = 0; i + 1 < all.size(); ++i)
        if (all[i].get() == &page)
            return all[i + 1];
    return nullptr;
}

// A swipe that is let go too early ends with completed false and is noted as "stayed"; a real page
// change is noted as "turned".
void DemoPagesViewController::didFinishAnimating(UIPageViewController &, bool,
                                                 const std::vector<UIViewController::Ptr> &, bool completed)
{
    turns.append(completed ? QStringLiteral("turned") : QStringLiteral("stayed"));
}

// UIPageViewController is registered as a scene of its own without a subclass, since
// DemoPagesViewController::prepare gives it its data source, delegate and first page.
std::shared_ptr<UIStoryboard> DemoSheetStoryboard::makeStoryboard()
{
    return UIStoryboard::Builder(name())
        .scene<DemoSheetNavigationController>()
        .scene<DemoPagesViewController>()
        .scene<UIPageViewController>()
        .initial<DemoSheetNavigationController>()
        .root<DemoSheetNavigationController, DemoPagesViewController>()
        .embed<DemoPagesViewController, UIPageViewController>()
        .build();
}
