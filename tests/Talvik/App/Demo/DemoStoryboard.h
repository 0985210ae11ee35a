/*
 * Declares two storyboards together with the controllers and cells they show. In the first, a name
 * tapped in the list travels as the segue's sender to the detail and on to the editor, and each of
 * them takes it in through receive(). The second wraps a set of pages in a navigation controller,
 * which gets its text through viewWillPresent(). Controllers note what happens to them in public
 * string lists (log, gestures, turns), so a test can drive a screen and then read what it did.
 */
#pragma once

// A small app written the way the screens are: two storyboards as code, screens, cells and section titles, used by
// the tests to drive every part of the UI layer and to take screenshots. Test-only.

#include "Core/UI/Generic/View/SeguePerformable.h"
#include "Platform/UI/UICollectionView.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UIPageViewController.h"
#include "Platform/UI/UITabBarController.h"
#include "Platform/UI/UITableViewController.h"
#include "Talvik/App/Nib/Nibbable.h"
#include "Talvik/App/Presentation/StoryboardPresentable.h"
#include "Talvik/App/Table/TableViewSectionTitle.h"

#include <QStringList>

// Only pointers to these types are declared below, so forward declarations are enough; code that
// creates or calls them includes their headers.
class QLabel;
class UIImageView;
class UILabel;
class UIProgressView;
class UITextField;

// Cells and views, each standing in for its interface file.
class DemoPersonCell : public UITableViewCell, public Nibbable<DemoPersonCell> {
    Q_OBJECT
public:
    DemoPersonCell();
    // The parameters name and place hide the labels of the same names, so the body has to reach
    // the labels through this->.
    void initialize(const QString &name, const QString &place, bool starred);
    void prepareForReuse() override;
    int reuses = 0;

private:
    UIImageView *photo;
    UILabel *name;
    UILabel *place;
};

class DemoTileCell : public UICollectionViewCell {
    Q_OBJECT
public:
    DemoTileCell();
    QLabel *label;
};

// The main storyboard: a tab bar with the list, controls and grid tabs.
class DemoTabBarController : public UITabBarController {
    Q_OBJECT
};

class DemoListNavigationController : public UINavigationController {
    Q_OBJECT
public:
    DemoListNavigationController();
};

class DemoListViewController : public UITableViewController,
                               public SeguePerformable,
                               public TableViewSectionTitleBannerResponsiveDelegatable {
    Q_OBJECT
public:
    DemoListViewController();

    QStringList starred{QStringLiteral("Grandma Edith"), QStringLiteral("Grandpa Olav"), QStringLiteral("Aunt Ruth")};
    QStringList everyone;
    QStringList log;
    // Time of the last segue, kept here for SeguePerformable and reached through the two accessors
    // below. Starting at 0 puts it far in the past, so the first tap is not taken for a repeat.
    qint64 last = 0;

    qint64 lastSegueMillis() const override { return last; }
    void setLastSegueMillis(qint64 millis) override { last = millis; }
    // Rows count from 0: path {0, 1} gives "Grandpa Olav", the second entry of starred.
    QString nameAt(const IndexPath &path) const;
    void showAlert();
    void showActionSheet();
    void unwindToDemoList(UIStoryboardSegue &segue);
    void onTapBanner(QObject *) override { log.append(QStringLiteral("banner")); }
    void onTapClose(QObject *) override { log.append(QStringLiteral("close")); }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void prepare(UIStoryboardSegue &segue) override;
    // The sender is a std::any, so whoever reads it must ask for exactly the type that was put in.
    bool shouldPerformSegue(const QString &identifier, const std::any &sender) override;

    // The flow test scrolls to row 120 of section 1, so that section needs at least 121 rows.
    int numberOfSections(UITableView &) override { return 2; }
    int numberOfRowsInSection(UITableView &, int section) override;
    UITableViewCell *cellForRowAt(UITableView &table, const IndexPath &path) override;
    QWidget *viewForHeaderInSection(UITableView &, int section) override;
    std::optional<int> heightForHeaderInSection(UITableView &, int section) override;
    void didSelectRowAt(UITableView &, const IndexPath &path) override;
    std::optional<UISwipeActionsConfiguration> trailingSwipeActionsConfigurationForRowAt(UITableView &,
                                                                                         const IndexPath &) override;
};

class DemoBadgeViewController : public UIViewController {
    Q_OBJECT
protected:
    void viewDidLoad() override;
};

// The detail and the editor each take the person's name: their routes.
class DemoDetailViewController;
class DemoEditorViewController;
// A specialization must be declared before anything instantiates UIRoute for its class, and the
// class needs Input for the receive() it overrides. Hence the order: forward declaration, route,
// class.
template <>
struct UIRoute<DemoDetailViewController> {
    using Input = QString;
};
template <>
struct UIRoute<DemoEditorViewController> {
    using Input = QString;
};

class DemoDetailViewController : public UIViewController, public UIRouteDestination<DemoDetailViewController> {
    Q_OBJECT
public:
    QString person;
    UIProgressView *progress = nullptr;
    // Stores the name without touching a view, so it can run before loadView().
    void receive(const QString &input) override { person = input; }

protected:
    void loadView() override;
};

class DemoEditorViewController : public UIViewController, public UIRouteDestination<DemoEditorViewController> {
    Q_OBJECT
public:
    QString person;
    void receive(const QString &input) override { person = input; }
    UITextField *field = nullptr;

protected:
    void loadView() override;
};

class DemoControlsNavigationController : public UINavigationController {
    Q_OBJECT
public:
    DemoControlsNavigationController();
};

class DemoControlsViewController : public UIViewController {
    Q_OBJECT
public:
    QStringList gestures;

protected:
    void loadView() override;
};

class DemoGridViewController : public UIViewController, public UICollectionViewDataSource {
    Q_OBJECT
public:
    DemoGridViewController();
    UICollectionView *grid = nullptr;

protected:
    void loadView() override;
    // Far more items than fit on a screen, which shows up a grid that makes one cell per item.
    int numberOfItemsInSection(UICollectionView &, int) override { return 300; }
    // The parameter grid hides the member of the same name.
    UICollectionViewCell *cellForItemAt(UICollectionView &grid, const IndexPath &path) override;
};

struct DemoStoryboard : StoryboardPresentable<DemoStoryboard> {
    // The flow test relies on the order of the tabs: the list inside a navigation controller
    // first, the controls inside another at index 1, the grid on its own at index 2.
    static std::shared_ptr<UIStoryboard> makeStoryboard();
};

// The sheet storyboard: a flow of pages shown above everything.
class DemoSheetNavigationController : public UINavigationController, public StoryboardControllerPresentable<QString> {
    Q_OBJECT
public:
    QString received;
    void viewWillPresent(const QString &sender) override;
};

class DemoPagesViewController : public UIViewController,
                                public UIPageViewControllerDataSource,
                                public UIPageViewControllerDelegate {
    Q_OBJECT
public:
    DemoPagesViewController();
    std::shared_ptr<UIPageViewController> pages;
    // Holds the pages in reading order and keeps them alive while they are off screen: a forward
    // turn from all[0] lands on all[1].
    std::vector<UIViewController::Ptr> all;
    QStringList turns;

    // The page comes as a reference while all holds shared pointers, so finding its place there
    // means comparing addresses.
    UIViewController::Ptr viewControllerBefore(UIPageViewController &, UIViewController &page) override;
    UIViewController::Ptr viewControllerAfter(UIPageViewController &, UIViewController &page) override;
    void didFinishAnimating(UIPageViewController &, bool, const std::vector<UIViewController::Ptr> &,
                            bool completed) override;

protected:
    void loadView() override;
    void prepare(UIStoryboardSegue &segue) override;
};

struct DemoSheetStoryboard
    : StoryboardInitialControllerPresentable<DemoSheetStoryboard, DemoSheetNavigationController> {
    // The initial controller must be of the type named in the base, with the pages on top of its
    // stack.
    static std::shared_ptr<UIStoryboard> makeStoryboard();
};
