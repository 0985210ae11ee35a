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

#include <gtest/gtest.h>

namespace {

// A form: a scroll view filling the screen and an anchor (the form's button) placed where the test wants it.
class FormViewController : public UIViewController, public KeyboardAdjustable {
public:
    UIScrollView *scroll = nullptr;
    QWidget *anchor = nullptr;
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
        scroll->setContentSize(QSize(390, 2000));
        anchor = new QWidget(root);
        setView(root);
    }
};

class KeyboardAdjustableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UIViewAnimation::setAnimationsEnabled(false);
        KeyboardAdjustable::contentInsetsStore.reset();
        KeyboardAdjustable::scrollIndicatorInsetsStore.reset();
        KeyboardAdjustable::scrollAmount.reset();
        form = std::make_shared<FormViewController>();
        window = std::make_shared<UIWindow>(QRect(0, 0, 390, 844));
        window->setRootViewController(form);
        window->makeKeyAndVisible();
        form->view()->resize(390, 844);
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
    EXPECT_EQ(form->scroll->contentInset(), QMargins(0, 5, 0, 300));
    EXPECT_EQ(form->scroll->scrollIndicatorInsets(), QMargins(0, 5, 0, 300));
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
    KeyboardAdjustable::contentInsetsStore = QMargins(9, 9, 9, 9);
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
    Platform::NotificationCenter::defaultCenter().post(UIKeyboard::didShowNotification());
    EXPECT_EQ(form->scroll->contentInset(), QMargins(0, 5, 0, 7));
    keyboard(false);
    EXPECT_EQ(form->scroll->contentInset(), QMargins(0, 1, 0, 2));
    EXPECT_EQ(form->scroll->scrollIndicatorInsets(), QMargins()) << "none stored: zero insets";
}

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
    Rows rows;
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
    const double atEnd = table.contentOffset().y();
    EXPECT_GT(atEnd, 0);
    for (auto attempt : std::vector<std::function<void()>>{
             [&] { UITableViewExt::scrollToLastRow(table, 1, P::bottom, false); },
             [&] { UITableViewExt::scrollToFirstRow(table, 2, P::top, false); },
             [&] { UITableViewExt::scrollToFirstRow(table, 3, P::top, false); },
             [&] { UITableViewExt::scrollToLastRow(table, 3, P::bottom, false); },
             [&] {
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

    rows.counts = {};
    table.reloadData();
    UITableViewExt::scrollToTop(table, false);
    UITableViewExt::scrollToFirstRow(table);
    UITableViewExt::scrollToLastRow(table);
}

} // namespace
