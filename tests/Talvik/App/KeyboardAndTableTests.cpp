/*
 * Checks how a form makes room for the on-screen keyboard and how the table scrolling helpers
 * treat rows that do not exist. The keyboard tests post show and hide notifications; a form
 * controller passes them to its adjusting base, which changes the scroll view's insets and offset
 * and keeps the earlier insets in static stores for the hide. Those statics outlive a form, so the
 * fixture resets them before a test starts. One test takes a longer path, where an input method's
 * visibility and frame become the same notifications. The table test compares offsets before and
 * after the calls.
 */
#include "Platform/UI/UIKeyboard.h"
#include "Platform/UI/UIScrollView.h"
#include "Platform/UI/UITableView.h"
#include "Platform/UI/UITableViewCell.h"
#include "Platform/UI/UIView.h"
#include "Platform/UI/UIViewController.h"
#include "Platform/UI/UIWindow.h"
#include "Talvik/App/Keyboard/KeyboardAdjustable.h"
#include "Talvik/App/Table/UITableViewExt.h"

#include <QCoreApplication>
#include <QScrollArea>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A form: a scroll view filling the screen and an anchor (the form's button) placed where the test wants it.
class FormViewController : public UIViewController, public KeyboardAdjustable {
public:
    UIScrollView *scroll = nullptr;
    QWidget *anchor = nullptr;
    // When false, keyboardAnchorView() returns null although the widget still exists, which stands
    // for a form without an anchor.
    bool hasAnchor = true;

    UIScrollView *scrollView() const override { return scroll; }
    QWidget *keyboardAnchorView() const override { return hasAnchor ? anchor : nullptr; }
    void keyboardDidShow(const Platform::Notification &n) override { adjustToKeyboardShown(n); }
    void keyboardWillHide(const Platform::Notification &) override { adjustToKeyboardHidden(); }

protected:
    void loadView() override
    {
        auto *root = new QWidget;
        scroll = new UIScrollView(root);
        scroll->setGeometry(0, 0, 390, 844);
        // The content is 2000 high in a view of 844, which leaves 1156 to scroll, so an expected
        // offset of 206 is not cut short by the end of the content.
        scroll->setContentSize(QSize(390, 2000));
        // A sibling of the scroll view, not its content: scrolling does not move it, and the
        // geometry a test gives it is in the root's coordinates.
        anchor = new QWidget(root);
        setView(root);
    }
};

class KeyboardAdjustableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tests read insets and offsets straight after posting, so a change must not be spread
        // over time.
        UIViewAnimation::setAnimationsEnabled(false);
        KeyboardAdjustable::contentInsetsStore.reset();
        KeyboardAdjustable::scrollIndicatorInsetsStore.reset();
        KeyboardAdjustable::scrollAmount.reset();
        form = std::make_shared<FormViewController>();
        window = std::make_shared<UIWindow>(QRect(0, 0, 390, 844));
        window->setRootViewController(form);
        window->makeKeyAndVisible();
        form->view()->resize(390, 844);
        // The scroll view exists once loadView() has run, so the window and view come first. The
        // two sets of insets differ, which shows whether the hide puts each back from its own
        // store.
        form->scroll->setContentInset(QMargins(0, 5, 0, 7));
        form->scroll->setScrollIndicatorInsets(QMargins(1, 2, 3, 4));
        form->startObservingKeyboard();
    }
    void TearDown() override
    {
        form->stopObservingKeyboard();
        window->setHidden(true);
        QCoreApplication::processEvents();
    }
    // Posts a show or hide with the keyboard's end frame at the bottom of the 844 high screen; the
    // default height of 300 puts its top edge at 544. Callers check results as soon as this
    // returns, so they rely on observers running within the post.
    void keyboard(bool shown, int height = 300)
    {
        QVariantMap info;
        info.insert(QString::fromLatin1(UIKeyboard::frameEndUserInfoKey), QRect(0, 844 - height, 390, height));
        Platform::NotificationCenter::defaultCenter().post(
            shown ? UIKeyboard::didShowNotification() : UIKeyboard::willHideNotification(), {}, info);
    }

    std::shared_ptr<FormViewController> form;
    std::shared_ptr<UIWindow> window;
};

TEST_F(KeyboardAdjustableTest, CoveredAnchorInsetsAndScrollsThenHideRestoresInsetsButNotOffset)
{
    // Centre at 700 plus the full height 40: bottom 740, 196 below the keyboard's top edge at 544.
    form->anchor->setGeometry(0, 680, 100, 40);
    form->scroll->setContentOffset(QPointF(0, 33));
    keyboard(true);
    ASSERT_TRUE(KeyboardAdjustable::scrollAmount);
    EXPECT_DOUBLE_EQ(*KeyboardAdjustable::scrollAmount, 196);
    // The keyboard's height replaces the bottom inset of 7 and is not added to it, while the top
    // inset of 5 stays. The indicator gets these same margins, not its own with a new bottom.
    EXPECT_EQ(form->scroll->contentInset(), QMargins(0, 5, 0, 300));
    EXPECT_EQ(form->scroll->scrollIndicatorInsets(), QMargins(0, 5, 0, 300));
    // The offset is the amount plus 10, 196 + 10 = 206. The earlier 33 plays no part, as adding it
    // to the amount would already give 229.
    EXPECT_EQ(form->scroll->contentOffset(), QPointF(0, 206));

    keyboard(false);
    EXPECT_EQ(form->scroll->contentInset(), QMargins(0, 5, 0, 7));
    EXPECT_EQ(form->scroll->scrollIndicatorInsets(), QMargins(1, 2, 3, 4));
    EXPECT_EQ(form->scroll->contentOffset(), QPointF(0, 206));
}

TEST_F(KeyboardAdjustableTest, AnchorClearOfTheKeyboardChangesNothingAndTheNextHideNeither)
{
    // An earlier adjustment left a positive amount; a clear anchor replaces it, so the hide does nothing.
    KeyboardAdjustable::scrollAmount = 50;
    // Margins found nowhere else in the fixture: had the hide restored them, the last check would
    // see 9s instead of 5 and 7.
    KeyboardAdjustable::contentInsetsStore = QMargins(9, 9, 9, 9);
    // The centre at 120 plus the height 40 gives 160, and 160 - 544 = -384, so the anchor is well
    // clear of the keyboard.
    form->anchor->setGeometry(0, 100, 100, 40);
    keyboard(true);
    EXPECT_LE(*KeyboardAdjustable::scrollAmount, 0);
    EXPECT_EQ(form->scroll->contentInset(), QMargins(0, 5, 0, 7));
    keyboard(false);
    EXPECT_EQ(form->scroll->contentInset(), QMargins(0, 5, 0, 7));
}

TEST_F(KeyboardAdjustableTest, NoAnchorOrNoFrameKeepsThePreviousAmountForTheHide)
{
    keyboard(false);
    EXPECT_EQ(form->scroll->contentInset(), QMargins(0, 5, 0, 7)) << "no adjustment since launch";

    KeyboardAdjustable::scrollAmount = 50;
    KeyboardAdjustable::contentInsetsStore = QMargins(0, 1, 0, 2);
    form->hasAnchor = false;
    keyboard(true);
    // A show without user info carries no frame, so there is nothing to measure against; like the
    // one before, it must leave the amount at 50.
    Platform::NotificationCenter::defaultCenter().post(UIKeyboard::didShowNotification());
    EXPECT_EQ(form->scroll->contentInset(), QMargins(0, 5, 0, 7));
    keyboard(false);
    EXPECT_EQ(form->scroll->contentInset(), QMargins(0, 1, 0, 2));
    // SetUp emptied the indicator store and this test filled the content one alone, so the hide
    // replaces 1, 2, 3, 4 with zeros.
    EXPECT_EQ(form->scroll->scrollIndicatorInsets(), QMargins()) << "none stored: zero insets";
}

// A form as the log-in and sign-up screens build it: a column of fields in a scroll area, its button at the bottom.
class ScrollAreaFormViewController : public UIViewController, public KeyboardAdjustable {
public:
    QScrollArea *area = nullptr;
    QWidget *button = nullptr;

    QAbstractScrollArea *scrollView() const override { return area; }
    QWidget *keyboardAnchorView() const override { return button; }
    void keyboardDidShow(const Platform::Notification &n) override { adjustToKeyboardShown(n); }
    void keyboardWillHide(const Platform::Notification &) override { adjustToKeyboardHidden(); }

protected:
    void loadView() override
    {
        auto *root = new QWidget;
        area = new QScrollArea(root);
        // The area sizes its content to the viewport but not below the layout's minimum, so a
        // larger bottom margin on the content turns into room to scroll.
        area->setWidgetResizable(true);
        area->setGeometry(0, 0, 390, 844);
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        // Puts the button's bottom at 740 or lower, under the keyboard's top edge at 544. With 300
        // of margin below, the content needs at least 700 + 40 + 300 = 1040, more than the 844
        // shown, so the button can be scrolled up.
        column->addSpacing(700);
        button = new QWidget;
        button->setFixedSize(200, 40);
        column->addWidget(button);
        area->setWidget(content);
        setView(root);
    }
};

TEST_F(KeyboardAdjustableTest, TheInputMethodsKeyboardLiftsAFormsButtonAboveItAndItsGoingRestoresTheRoom)
{
    // The fixture's form would answer the same notifications and write to the same static stores,
    // so it stops before the new form starts.
    form->stopObservingKeyboard();
    auto scrollForm = std::make_shared<ScrollAreaFormViewController>();
    window->setRootViewController(scrollForm);
    scrollForm->view()->resize(390, 844);
    // Lets pending layout work finish, so that the margins and the button's position read below
    // are settled ones.
    QCoreApplication::processEvents();
    scrollForm->startObservingKeyboard();
    const QMargins before = scrollForm->area->widget()->contentsMargins();
    // Maps the button's lower edge into the controller's view, so the result follows the scroll
    // position as well as the layout.
    const auto buttonBottomInView = [&] {
        return scrollForm->button->mapTo(scrollForm->view(), QPoint(0, scrollForm->button->height())).y();
    };
    ASSERT_GT(buttonBottomInView(), 844 - 300) << "the keyboard would cover the button";

    std::vector<QString> posted;
    Platform::NotificationCenter &centre = Platform::NotificationCenter::defaultCenter();
    std::vector<Platform::NotificationCenter::ObserverToken> tokens;
    // These observers write to a local vector by reference, so their tokens are removed before the
    // test returns.
    for (const auto *name : {&UIKeyboard::didShowNotification(), &UIKeyboard::willHideNotification()})
        tokens.push_back(
            centre.addObserver(*name, [&](const Platform::Notification &n) { posted.push_back(n.name.rawValue); }));

    UIKeyboard::InputMethodKeyboard keyboard;
    keyboard.update(true, QRect()); // visible before its frame is known: not in place yet
    keyboard.update(true, QRect(0, 844 - 300, 390, 300));
    keyboard.update(true, QRect(0, 844 - 300, 390, 300));
    // Three updates give one notification: the empty frame posts nothing, the first real frame
    // posts the show, and its repeat is no change.
    EXPECT_EQ(posted.size(), 1u);
    EXPECT_LE(buttonBottomInView(), 844 - 300);
    EXPECT_EQ(scrollForm->area->widget()->contentsMargins().bottom(), 300);

    keyboard.update(false, QRect(0, 844 - 300, 390, 300));
    keyboard.update(false, QRect());
    // The two hidden updates, with a frame and without, add a single hide between them: 1 + 1 = 2.
    EXPECT_EQ(posted.size(), 2u);
    EXPECT_EQ(scrollForm->area->widget()->contentsMargins(), before);
    for (const auto &token : tokens)
        centre.removeObserver(token);
    scrollForm->stopObservingKeyboard();
}

// Holds one row count per section. The section index is not checked, so a caller must stay within
// 0 to counts.size() - 1.
class Rows : public UITableViewDataSource {
public:
    std::vector<int> counts;
    int numberOfSections(UITableView &) override { return int(counts.size()); }
    int numberOfRowsInSection(UITableView &, int section) override { return counts[size_t(section)]; }
    UITableViewCell *cellForRowAt(UITableView &table, const IndexPath &path) override
    {
        return table.dequeueReusableCell(QStringLiteral("Cell"), path);
    }
};

TEST(TableScrollingTest, MissingRowsAndSectionsAndSingleRowSectionsDoNotScroll)
{
    UIViewAnimation::setAnimationsEnabled(false);
    // Declared before the table, which is given its address, so that it is destroyed after the
    // table.
    Rows rows;
    // A long section, one with a single row and an empty one; section 3 is the first that does not
    // exist. The 40 rows of 44 make 1760, far more than the table's 300, so there is room to
    // scroll.
    rows.counts = {40, 1, 0};
    UITableView table;
    table.registerCell(QStringLiteral("Cell"), []() { return new UITableViewCell; });
    table.setRowHeight(44);
    table.setDataSource(&rows);
    table.resize(390, 300);
    table.show();
    table.reloadData();

    using P = UITableView::ScrollPosition;
    UITableViewExt::scrollToLastRow(table, 0, P::bottom, false);
    // A resting place away from the top, so that a jump to a first row or to the top would change
    // it.
    const double atEnd = table.contentOffset().y();
    EXPECT_GT(atEnd, 0);
    for (auto attempt : std::vector<std::function<void()>>{
             [&] { UITableViewExt::scrollToLastRow(table, 1, P::bottom, false); },
             [&] { UITableViewExt::scrollToFirstRow(table, 2, P::top, false); },
             [&] { UITableViewExt::scrollToFirstRow(table, 3, P::top, false); },
             [&] { UITableViewExt::scrollToLastRow(table, 3, P::bottom, false); },
             [&] {
                 // Rows run from 0 to 39, so 40 is the first index past the end.
                 UITableViewExt::scrollTo(table, {0, 40}, P::top, false);
             },
             [&] {
                 UITableViewExt::scrollTo(table, {-1, 0}, P::top, false);
             },
             [&] {
                 UITableViewExt::scrollTo(table, {0, -1}, P::top, false);
             },
         })
        attempt();
    EXPECT_EQ(table.contentOffset().y(), atEnd);

    UITableViewExt::scrollToTop(table, false);
    EXPECT_EQ(table.contentOffset().y(), 0);

    // With no sections left, even section 0 is missing. There is no offset to compare here: the
    // calls must simply return without asking the data source for a count it does not have.
    rows.counts = {};
    table.reloadData();
    UITableViewExt::scrollToTop(table, false);
    UITableViewExt::scrollToFirstRow(table);
    UITableViewExt::scrollToLastRow(table);
}

} // namespace
