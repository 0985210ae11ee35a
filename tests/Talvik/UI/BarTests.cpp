/*
 * Checks the count badge on bar button items and the looks of the navigation bar. The badge tests
 * place an item's view in a plain widget acting as the bar, set a count and look for the badge
 * among the bar's own children, since it is drawn there and not inside the item's view. Its
 * position is thus the view's position plus a place within the view, and it must follow when the
 * view moves or is replaced. The navigation bar tests change global and per-bar looks and check
 * that they can be undone.
 */
#include "ComponentTest.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UILayer.h"
#include "Talvik/UI/Badge/BadgeBarButtonItem.h"
#include "Talvik/UI/NavigationBar/NavigationBar.h"

#include <QFontMetrics>
#include <QTest>

namespace {

// The bar is declared before the item, so it is destroyed after it and the item never outlives the
// widget that holds its badge.
class BadgeTest : public ComponentTest {
protected:
    void SetUp() override
    {
        ComponentTest::SetUp();
        // Owned by the bar as its child; one test deletes it early, and Qt then takes it off the
        // bar's list of children.
        itemView = new QWidget(&bar);
        itemView->setGeometry(100, 0, 44, 44);
        item.setView(itemView);
    }
    QList<BadgeShapeLayer *> badges() const
    {
        // Direct children only, which also proves that the badge hangs on the bar and not on the
        // item's view.
        return bar.findChildren<BadgeShapeLayer *>(QString(), Qt::FindDirectChildrenOnly);
    }
    QWidget bar;
    QWidget *itemView = nullptr;
    BadgeBarButtonItem item{QStringLiteral("Alerts")};
};

TEST_F(BadgeTest, DigitsUpToNineThenADot)
{
    struct Case {
        int count;
        const char *text;
    };
    // Zero is still shown as a digit; taking the badge away is left to unsetBadge(). From 10 on
    // the text is empty, which leaves the bare dot.
    for (const Case &row : {Case{0, "0"}, Case{5, "5"}, Case{9, "9"}, Case{10, ""}, Case{250, ""}}) {
        item.setBadge(row.count);
        // One badge after repeated calls: a new count must not stack a second layer on the first.
        ASSERT_EQ(badges().size(), 1) << row.count;
        const auto *digit = badges().front()->findChild<BadgeTextLayer *>();
        ASSERT_TRUE(digit);
        EXPECT_EQ(digit->string(), QString::fromLatin1(row.text));
        EXPECT_EQ(digit->foregroundColor(), QColor(Qt::white));
    }
    EXPECT_EQ(badges().front()->fillColor(), UIColor::buttonPurple());
    EXPECT_EQ(badges().front()->strokeColor(), QColor(Qt::white));
}

TEST_F(BadgeTest, PlacedAtTheTopRightByTheOffsetAndGrowsWithTheText)
{
    item.setBadge(3, QPointF(0, 4));
    // At (35, 13) in the item's view, drawn from the bar that holds it.
    EXPECT_EQ(badges().front()->center(), QPointF(135, 13));
    // The badge is 18 wide and ends at the view's right edge: 100 + 44 − 18 = 126. The offset
    // moves it 4 down from the top.
    EXPECT_EQ(badges().front()->geometry(), QRect(126, 4, 18, 18));

    // At twice the text size it grows by a fifth only, and its digit still fits.
    UIFont::setFontScale(2.0);
    item.setBadge(3);
    // 18 × 1.2 = 21.6, rounded to 22. The right edge stays at 144, so the left one moves to 122,
    // and without an offset the top is 0.
    EXPECT_EQ(badges().front()->geometry(), QRect(122, 0, 22, 22));
    const auto *grown = badges().front()->findChild<BadgeTextLayer *>();
    // The digit's font grows by the same fifth, from 12 to 14.4, and not to the full double size.
    const QFontMetrics metrics(UIFont::systemFont(12 * 1.2));
    EXPECT_GE(grown->width(), metrics.horizontalAdvance(QStringLiteral("3")));
    EXPECT_GE(grown->height(), metrics.height());

    item.unsetBadge();
    EXPECT_TRUE(badges().isEmpty());
    // Removing a badge that isn't there must do nothing.
    item.unsetBadge();
    item.setBadge(4);
    delete itemView;
    // Deferred deletes aren't carried out by a plain call outside an event loop, so they are sent
    // by hand. The badge is the bar's child and wouldn't vanish just because the item's view did.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(badges().isEmpty());
    // Not laid out yet: nothing happens.
    BadgeBarButtonItem unplaced{QStringLiteral("Alerts")};
    unplaced.setBadge(1);
    EXPECT_FALSE(unplaced.badgeLayer());
}

TEST_F(BadgeTest, FollowsItsItemWhenTheBarLaysItOutAgain)
{
    // The items of a bar move when the window is resized or the title changes.
    bar.resize(390, 44);
    // Qt holds back move events for hidden widgets, so the bar must be shown for the move below to
    // be noticed.
    bar.show();
    item.setBadge(3, QPointF(0, 4));
    itemView->move(200, 6);
    // The view moved to (200, 6) and the place within it is still (35, 13), giving (235, 19)
    // without another setBadge().
    EXPECT_EQ(badges().front()->center(), QPointF(235, 19));
    EXPECT_EQ(badges().front()->geometry(), QRect(226, 10, 18, 18));
}

TEST_F(BadgeTest, SetBeforeTheBarSizedTheViewItLandsOnTheLaidOutView)
{
    // The bar makes a new view for its item when a screen comes back on top; the count can arrive before the bar has
    // laid that view out (still hidden, at its default place and size).
    bar.resize(390, 44);
    bar.show();
    auto *fresh = new QWidget(&bar);
    fresh->hide();
    item.setView(fresh);
    item.setBadge(3, QPointF(0, 4));
    // The view is 27 wide now, so the badge's centre lies 9 left of its right edge: 324 + 27 − 9 =
    // 342.
    fresh->setGeometry(324, 0, 27, 44);
    fresh->show();
    EXPECT_EQ(badges().front()->center(), QPointF(342, 13));
    EXPECT_EQ(badges().front()->geometry(), QRect(333, 4, 18, 18));
    EXPECT_TRUE(badges().front()->isVisible());
}

using NavigationBarTest = ComponentTest;

TEST_F(NavigationBarTest, LooksAndRevert)
{
    // Sets the tint for bars in general, so it has to run before the bar below is made.
    UINavigationBarExt::customize();
    UINavigationBar bar;
    EXPECT_EQ(bar.tintColor(), UIColor::navBarTintGray());

    UINavigationBarExt::prepareForMediaController(&bar);
    EXPECT_EQ(bar.tintColor(), QColor(Qt::white));
    EXPECT_EQ(bar.titleColor(), QColor(Qt::white));
    EXPECT_TRUE(bar.hasEmptyBackgroundImage());
    EXPECT_FALSE(bar.showsShadowLine());
    EXPECT_EQ(bar.backgroundColor(), QColor(0, 0, 0, 128));
    // Makes the bar opaque and adds a shadow, so that revert() has these to undo as well.
    bar.setTranslucent(false);
    UINavigationBarExt::prepareForMediaController(&bar);
    UINavigationBarExt::addShadow(&bar);
    EXPECT_TRUE(UILayer::of(&bar)->hasShadow());

    UINavigationBarExt::revert(&bar);
    EXPECT_EQ(bar.tintColor(), UIColor::navBarTintGray());
    EXPECT_EQ(bar.titleColor(), QColor(Qt::black));
    EXPECT_FALSE(bar.hasEmptyBackgroundImage());
    EXPECT_TRUE(bar.showsShadowLine());
    // An invalid colour means that none is set, which differs from black or transparent.
    EXPECT_FALSE(bar.backgroundColor().isValid());
    EXPECT_TRUE(bar.isTranslucent());
    EXPECT_FALSE(UILayer::of(&bar)->hasShadow());
    // The appearance tint is global; an invalid colour clears it for later tests.
    UINavigationBar::setAppearanceTintColor(QColor());
}

TEST_F(NavigationBarTest, AppBarStaysWhiteWithoutHairline)
{
    NavigationBar bar;
    bar.resize(390, 44);
    bar.setBarTintColor(Qt::red);
    bar.setShowsShadowLine(true);
    // Renders the bar once, so the checks see its state after painting, when the red and the
    // hairline asked for above must have been overruled.
    bar.grab();
    EXPECT_EQ(bar.barTintColor(), QColor(Qt::white));
    EXPECT_FALSE(bar.showsShadowLine());

    NavigationBarNavigationController navigation;
    EXPECT_TRUE(dynamic_cast<NavigationBar *>(navigation.navigationBar()));
}

TEST_F(NavigationBarTest, RoundImageItemsActEvenWithoutImage)
{
    int taps = 0;
    const auto item = UIBarButtonItemExt::image(UIImage(), [&taps] { ++taps; });
    auto *button = qobject_cast<UIButton *>(item->customView());
    ASSERT_TRUE(button);
    EXPECT_EQ(button->size(), QSize(32, 32));
    // Half of the 32 pixel side, which together with the clipping makes the button a circle.
    EXPECT_DOUBLE_EQ(UILayer::of(button)->cornerRadius(), 16);
    EXPECT_TRUE(UILayer::of(button)->masksToBounds());
    button->click();
    item->trigger();
    // One tap came from the button and one from the item itself; both must reach the same
    // callback, even with a null image.
    EXPECT_EQ(taps, 2);

    for (const auto &named :
         {UIBarButtonItemExt::dashboard({}), UIBarButtonItemExt::usage({}), UIBarButtonItemExt::games({})}) {
        // These items show just a picture, so the accessible name is what a screen reader has to
        // go by.
        EXPECT_FALSE(named->customView()->accessibleName().isEmpty());
        EXPECT_FALSE(qobject_cast<UIButton *>(named->customView())->image().isNull());
    }
    const auto text = UIBarButtonItemExt::dashboardWithText({});
    // The leading blank is part of the title, so it must be kept when the text changes.
    EXPECT_EQ(qobject_cast<UIButton *>(text->customView())->title(), QStringLiteral(" ADMIN TOOLS"));
}

} // namespace
