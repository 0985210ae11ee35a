/*
 * Runs the layout and view helpers on real widgets and compares what the widgets end up with. The
 * tests start from one fixture: a shown 200 x 100 container holding a 10 x 10 child at its origin,
 * with animations switched off. The constraint tests apply a rule once, check the geometry, then
 * change the container or a neighbouring item and check again, so a rule must go on acting after
 * the call that made it. The other tests cover opacity, keyboard input, subview order, clipping,
 * the shadow and fades, the last of them with animations on and a clock moved by hand.
 */
#include "Core/Module/Layout/Layout.h"
#include "Platform/Foundation/DateFormatEnvironment.h"

#include <QCoreApplication>
#include <QGraphicsDropShadowEffect>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Googletest builds a new fixture object for each test, so no constraint, mask or effect carries
// over from one test's widgets to the next.
class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The switch is static and outlives the fixture. With it off, a fade reaches its end
        // before the call returns, which the tests that read alpha without running the event loop
        // depend on.
        UIViewAnimation::setAnimationsEnabled(false);
        container = std::make_unique<QWidget>();
        container->resize(200, 100);
        // Qt holds back the resize event of a hidden widget until it is shown, so the container
        // has to be visible for later resizes to be delivered at once.
        container->show();
        child = new QWidget(container.get());
        child->setGeometry(0, 0, 10, 10);
        child->show();
    }
    // Puts the shared switch back for whatever runs next in the process. It runs even when an
    // ASSERT has ended the test early.
    void TearDown() override { UIViewAnimation::setAnimationsEnabled(true); }

    // Owns the child and the siblings that tests create with it as parent. Qt deletes them
    // together with the container, so the raw pointers need no cleanup.
    std::unique_ptr<QWidget> container;
    QWidget *child = nullptr;
};

// One row of the pin table; the name becomes the last part of the test's name, so it must be
// unique and made of letters, digits or underscores.
struct PinCase {
    const char *name;
    ConstraintOperation::Kind kind;
    // An absent inset pins flush, with the same result as 0.
    std::optional<double> by;
    QRect expected;    // in a 200 x 100 container, from a 10 x 10 child at the origin
    QRect afterResize; // once the container is 300 x 150
};

class PinTest : public LayoutTest, public ::testing::WithParamInterface<PinCase> { };

TEST_P(PinTest, PinsEdgesAndFollowsTheContainer)
{
    const auto &c = GetParam();
    // Applied just once; the resize below must move the child with no second call.
    constrain(ConstraintOperation{c.kind, child, container.get(), c.by});
    EXPECT_EQ(child->geometry(), c.expected);
    container->resize(300, 150);
    EXPECT_EQ(child->geometry(), c.afterResize);
}

// An inset counts on both sides: 8 leaves 200 - 16 = 184 by 100 - 16 = 84, and 284 by 134 after
// the resize. The one-axis kinds must leave the other axis at its starting position 0 and size 10.
INSTANTIATE_TEST_SUITE_P(Layout, PinTest,
                         ::testing::Values(PinCase{"sidesInset", ConstraintOperation::Kind::sides, 8,
                                                   QRect(8, 8, 184, 84), QRect(8, 8, 284, 134)},
                                           PinCase{"sidesFlush", ConstraintOperation::Kind::sides, std::nullopt,
                                                   QRect(0, 0, 200, 100), QRect(0, 0, 300, 150)},
                                           PinCase{"xSidesKeepVertical", ConstraintOperation::Kind::xSides, 4,
                                                   QRect(4, 0, 192, 10), QRect(4, 0, 292, 10)},
                                           PinCase{"ySidesKeepHorizontal", ConstraintOperation::Kind::ySides, 4,
                                                   QRect(0, 4, 10, 92), QRect(0, 4, 10, 142)}),
                         [](const auto &info) { return std::string(info.param.name); });

// A constant size is expected as an equal minimum and maximum, so that nothing else can stretch or
// shrink the widget later.
TEST_F(LayoutTest, SizesBecomeFixedAndAbsentItemsDoNothing)
{
    constrain({NSLayoutAttribute::width, NSLayoutAttribute::height}, child, 32.0);
    EXPECT_EQ(child->size(), QSize(32, 32));
    EXPECT_EQ(child->minimumSize(), QSize(32, 32));
    EXPECT_EQ(child->maximumSize(), QSize(32, 32));

    // A sibling pinned to the child follows it; a null first item is ignored.
    auto *sibling = new QWidget(container.get());
    // The two optional numbers are an offset and then a factor: leading is the child's trailing
    // edge 32 + 5 = 37.
    constrain(NSLayoutAttribute::leading, sibling, std::nullopt, NSLayoutAttribute::trailing, child, 5.0, std::nullopt);
    // Here the factor is given and the offset left out: 32 * 2 = 64.
    constrain(NSLayoutAttribute::width, sibling, std::nullopt, NSLayoutAttribute::width, child, std::nullopt, 2.0);
    EXPECT_EQ(sibling->x(), 37);
    EXPECT_EQ(sibling->width(), 64);
    // The child's trailing edge is now 10 + 32 = 42, so the sibling goes to 42 + 5 = 47.
    child->move(10, 0);
    EXPECT_EQ(sibling->x(), 47);
    // These two calls have no result to compare; the test passes them by returning without a
    // crash.
    constrain(NSLayoutAttribute::width, nullptr, 40.0);
    constrain(ConstraintOperation::sides(nullptr, container.get(), 8));
}

// Bounds against another item, in a 200 x 100 container, for a child at (0, 0, 60, 10) beside an item at
// (50, 20, 40, 30): a kept bound changes nothing, a broken one moves the child, or resizes it where an edge is pinned.
struct BoundCase {
    const char *name;
    // The table is built before any fixture exists, so a row can't hold widgets; it holds a
    // function that gets them once the test runs.
    std::function<void(QWidget *child, QWidget *other, QWidget *container)> constrainChild;
    QRect expected;
    QRect afterOtherMoves; // once the other item is at (100, 20, 60, 30)
};

// Googletest finds this by argument lookup and prints the name in failure messages. Without it the
// struct would be shown as raw bytes.
void PrintTo(const BoundCase &c, std::ostream *out)
{
    *out << c.name;
}

class BoundTest : public LayoutTest, public ::testing::WithParamInterface<BoundCase> { };

// The bound is set after both items have their starting geometry, so a broken bound has to be
// corrected by the call itself. Moving the other item then shows whether the bound is checked
// again.
TEST_P(BoundTest, KeepsToBoundsAgainstAnotherItem)
{
    const auto &c = GetParam();
    auto *other = new QWidget(container.get());
    other->setGeometry(50, 20, 40, 30);
    other->show();
    // Replaces the fixture's 10 x 10 size: at 60 wide the child overlaps the other item, which
    // starts at x 50, and several bounds begin broken.
    child->setGeometry(0, 0, 60, 10);
    c.constrainChild(child, other, container.get());
    EXPECT_EQ(child->geometry(), c.expected);
    other->setGeometry(100, 20, 60, 30);
    EXPECT_EQ(child->geometry(), c.afterOtherMoves);
}

using A = NSLayoutAttribute;
using R = NSLayoutRelation;

INSTANTIATE_TEST_SUITE_P(Layout, BoundTest,
                         ::testing::Values(BoundCase{"widthAtMost",
                                                     [](QWidget *child, QWidget *other, QWidget *) {
                                                         // 60 is cut to the other's 40. When the other grows
                                                         // to 60 the bound is kept, so the child stays at 40
                                                         // and does not grow back.
                                                         constrain(A::width, child, R::lessThanOrEqual, A::width, other,
                                                                   std::nullopt, std::nullopt);
                                                     },
                                                     QRect(0, 0, 40, 10), QRect(0, 0, 40, 10)},
                                           BoundCase{"heightAtLeastHalf",
                                                     [](QWidget *child, QWidget *other, QWidget *) {
                                                         // The limit is 30 * 0.5 = 15, above the child's 10.
                                                         // The other keeps its height when it moves, so 15
                                                         // stays.
                                                         constrain(A::height, child, R::greaterThanOrEqual, A::height,
                                                                   other, std::nullopt, 0.5);
                                                     },
                                                     QRect(0, 0, 60, 15), QRect(0, 0, 60, 15)},
                                           BoundCase{"leadingAfterTheOther",
                                                     [](QWidget *child, QWidget *other, QWidget *) {
                                                         // The other's trailing edge is 50 + 40 = 90, plus 8
                                                         // gives 98; after the move it is 160 + 8 = 168. No
                                                         // edge is pinned, so the child moves and keeps its
                                                         // width of 60.
                                                         constrain(A::leading, child, R::greaterThanOrEqual,
                                                                   A::trailing, other, 8.0, std::nullopt);
                                                     },
                                                     QRect(98, 0, 60, 10), QRect(168, 0, 60, 10)},
                                           BoundCase{"topBelowTheOther",
                                                     [](QWidget *child, QWidget *other, QWidget *) {
                                                         // The other's bottom is 20 + 30 = 50 both before and
                                                         // after its move.
                                                         constrain(A::top, child, R::greaterThanOrEqual, A::bottom,
                                                                   other, std::nullopt, std::nullopt);
                                                     },
                                                     QRect(0, 50, 60, 10), QRect(0, 50, 60, 10)},
                                           BoundCase{"pinnedLeadingTrailingBeforeTheOther",
                                                     [](QWidget *child, QWidget *other, QWidget *container) {
                                                         // The pin holds the left edge at 4, so the bound can
                                                         // be met only by shrinking: the limit is 50 - 2 =
                                                         // 48, leaving a width of 44. Later the limit rises
                                                         // to 98 and the width stays.
                                                         constrain({A::leading}, child, container, 4.0);
                                                         constrain(A::trailing, child, R::lessThanOrEqual, A::leading,
                                                                   other, -2.0, std::nullopt);
                                                     },
                                                     QRect(4, 0, 44, 10), QRect(4, 0, 44, 10)},
                                           BoundCase{"pinnedTrailingLeadingAfterTheOther",
                                                     [](QWidget *child, QWidget *other, QWidget *container) {
                                                         // The pin puts the child at 200 - 60 = 140. The
                                                         // other's centre is at 70 and then at 130, both left
                                                         // of 140, so the bound never acts.
                                                         constrain({A::trailing}, child, container, std::nullopt);
                                                         constrain(A::leading, child, R::greaterThanOrEqual, A::centerX,
                                                                   other, std::nullopt, std::nullopt);
                                                     },
                                                     QRect(140, 0, 60, 10), QRect(140, 0, 60, 10)},
                                           BoundCase{"pinnedTrailingLeadingAfterTheOtherShrinks",
                                                     [](QWidget *child, QWidget *other, QWidget *container) {
                                                         // The other's trailing edge of 90 is kept at first.
                                                         // At 160 it passes the child's left edge of 140, and
                                                         // with the right edge pinned at 200 the width drops
                                                         // to 40.
                                                         constrain({A::trailing}, child, container, std::nullopt);
                                                         constrain(A::leading, child, R::greaterThanOrEqual,
                                                                   A::trailing, other, std::nullopt, std::nullopt);
                                                     },
                                                     QRect(140, 0, 60, 10), QRect(160, 0, 40, 10)},
                                           BoundCase{"centredNoFurtherThanTheOthersCentre",
                                                     [](QWidget *child, QWidget *other, QWidget *) {
                                                         // Starts with the child's centre at 120 + 30 = 150,
                                                         // beyond the limit of 70, so it moves left to 70 -
                                                         // 30 = 40. The later limit of 130 does not pull it
                                                         // back.
                                                         child->move(120, 0);
                                                         constrain(A::centerX, child, R::lessThanOrEqual, A::centerX,
                                                                   other, std::nullopt, std::nullopt);
                                                     },
                                                     QRect(40, 0, 60, 10), QRect(40, 0, 60, 10)}),
                         [](const auto &info) { return std::string(info.param.name); });

// Uses one view for three rounds in a row, so turning it back on after it was off is covered too.
TEST_F(LayoutTest, EnablingSetsAlphaAndInteraction)
{
    struct Case {
        bool enabled;
        std::optional<double> alpha;
        double expectedAlpha;
    };
    auto *button = new QPushButton(QStringLiteral("Go"), child);
    button->show();
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    // Without an alpha the view gets 0.3 when disabled and 1.0 when enabled; a given alpha wins,
    // as the 0.5 shows.
    for (const Case &c : {Case{false, std::nullopt, 0.3}, Case{true, 0.5, 0.5}, Case{true, std::nullopt, 1.0}}) {
        UIViewExt::set(child, c.enabled, c.alpha);
        EXPECT_DOUBLE_EQ(UIViewExt::alpha(child), c.expectedAlpha);
        EXPECT_EQ(child->testAttribute(Qt::WA_TransparentForMouseEvents), !c.enabled);
        // A control inside answers the keyboard only while the view is enabled.
        clicks = 0;
        button->setFocus();
        // A push button counts a press and release of Space as a click, so the counter tells
        // whether the key got through.
        QTest::keyClick(button, Qt::Key_Space);
        EXPECT_EQ(clicks, c.enabled ? 1 : 0) << c.enabled;
    }
}

TEST_F(LayoutTest, SubviewWalkingAndReplacing)
{
    auto *a = new QWidget(child);
    auto *b = new QWidget(a);
    // A second, childless subview: a walk that went into it instead of the first one would find
    // nothing at depth 2.
    new QWidget(child);
    // The number is a depth, not an index among siblings. Depth 0 is the view itself, and each
    // further step enters the first subview: child, a, b. Running out of levels or a negative
    // depth gives null.
    EXPECT_EQ(UIViewExt::subview(child, 0), child);
    EXPECT_EQ(UIViewExt::subview(child, 2), b);
    EXPECT_EQ(UIViewExt::subview(child, 3), nullptr);
    EXPECT_EQ(UIViewExt::subview(child, -1), nullptr);

    auto *front = new QWidget(container.get());
    EXPECT_EQ(UIViewExt::subview(container.get(), 1), child);
    // Moves the child behind its sibling in the parent's list, which Qt draws last and so on top.
    // The first subview is then the other widget.
    UIViewExt::replaceInSuperview(child);
    EXPECT_EQ(container->children().last(), child);
    EXPECT_EQ(UIViewExt::subview(container.get(), 1), front);

    UIViewExt::removeSubviews(child);
    EXPECT_TRUE(child->findChildren<QWidget *>().isEmpty());
    // Without a parent there is no list to move within, and the call must leave the widget as it
    // was.
    QWidget orphan;
    UIViewExt::replaceInSuperview(&orphan);
    EXPECT_EQ(orphan.parentWidget(), nullptr);
}

TEST_F(LayoutTest, CornersPositionAndShadow)
{
    child->setGeometry(10, 20, 80, 40);
    UIViewExt::roundCorners(child);
    // The default radius is half the shorter side: 40 / 2 = 20. It is fixed at the call, so
    // growing to a height of 60 leaves it at 20, not 30.
    EXPECT_DOUBLE_EQ(UIViewExt::cornerRadius(child), 20);
    EXPECT_FALSE(child->mask().contains(QPoint(0, 0)));
    child->resize(80, 60);
    EXPECT_DOUBLE_EQ(UIViewExt::cornerRadius(child), 20);
    // The clip follows the new size: the grown lower edge shows, its corners stay cut.
    EXPECT_TRUE(child->mask().contains(QPoint(40, 58)));
    EXPECT_FALSE(child->mask().contains(QPoint(0, 59)));

    // The position is the centre in the container's coordinates: 10 + 80 / 2 = 50 and 20 + 60 / 2
    // = 50. A widget outside the container's tree has none.
    EXPECT_EQ(UIViewExt::position(child, container.get()), QPointF(50, 50));
    QWidget loose;
    EXPECT_EQ(UIViewExt::position(&loose, container.get()), std::nullopt);

    // The shadow is applied on a later turn of the main queue, and then stops clipping.
    UIViewExt::dropShadow(child);
    EXPECT_EQ(child->graphicsEffect(), nullptr);
    QCoreApplication::processEvents();
    auto *shadow = qobject_cast<QGraphicsDropShadowEffect *>(child->graphicsEffect());
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->offset(), QPointF(0, 5));
    // QColor stores its channels as integers, so 0.1 comes back only approximately.
    EXPECT_NEAR(shadow->color().alphaF(), 0.1, 0.01);
    EXPECT_TRUE(child->mask().isEmpty());
    // The earlier rounding followed resizes, so this one checks that it does not bring the clip
    // back.
    child->resize(90, 70);
    EXPECT_TRUE(child->mask().isEmpty());

    // Fading a shadowed view keeps its shadow, and the shadow outlasts the fade.
    UIViewExt::setAlpha(child, 0.5);
    // A widget holds one graphics effect, and setting another deletes the first. Comparing the
    // pointer shows that alpha was applied without replacing the shadow.
    EXPECT_EQ(child->graphicsEffect(), shadow);
    EXPECT_DOUBLE_EQ(UIViewExt::alpha(child), 0.5);
    UIViewExt::setAlpha(child, 1);
    EXPECT_EQ(child->graphicsEffect(), shadow);
    EXPECT_EQ(shadow->offset(), QPointF(0, 5));
}

TEST_F(LayoutTest, FadingSkipsTheCompletionWhenAlreadyThere)
{
    int calls = 0;
    UIViewExt::fadeIn(child, 0, 0.5, {}, [&](bool) { ++calls; });
    EXPECT_EQ(calls, 0);
    // The child is at 1 already, so the fade-in above did nothing. Adding 100 for an unfinished
    // fade makes a wrong flag differ from a missing or repeated call.
    UIViewExt::fadeOut(child, 0, 0.5, {}, [&](bool finished) { calls += finished ? 1 : 100; });
    EXPECT_EQ(calls, 1);
    EXPECT_DOUBLE_EQ(UIViewExt::alpha(child), 0.0);
    UIViewExt::fadeTo(child, 0.4, 0, 0.2);
    EXPECT_DOUBLE_EQ(UIViewExt::alpha(child), 0.4);
}

// A fade under way counts as where it goes, as the phone's view reads its alpha while it animates: a second fade-in
// during a fade-in neither restarts it nor ends it unfinished, while a fade-out takes over from where it stands.
TEST_F(LayoutTest, AFadeToWhereAFadeUnderWayGoesIsSkipped)
{
    UIViewAnimation::setAnimationsEnabled(true);
    Platform::DateFormatEnvironment::setNow(QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC));
    // Five seconds carry any fade still under way past its end before the clock is released. The
    // guard also runs if the test leaves early.
    const auto unpin = qScopeGuard([] {
        Platform::DateFormatEnvironment::advance(std::chrono::seconds(5));
        QCoreApplication::processEvents();
        Platform::DateFormatEnvironment::setNow(std::nullopt);
    });
    // Moves the pinned clock and then lets the event loop deliver what has come due, so the test
    // needs no real waiting.
    const auto advance = [](std::chrono::milliseconds interval) {
        Platform::DateFormatEnvironment::advance(interval);
        QCoreApplication::processEvents();
    };
    UIViewExt::setAlpha(child, 0);
    std::vector<bool> first, second, out;
    UIViewExt::fadeIn(child, 0, 0.5, {}, [&](bool finished) { first.push_back(finished); });
    advance(std::chrono::milliseconds(200));
    // 200 of 500 ms have passed. Only the open range is checked, so the result does not depend on
    // the fade's curve.
    const double partWay = UIViewExt::alpha(child);
    EXPECT_GT(partWay, 0.0);
    EXPECT_LT(partWay, 1.0);
    EXPECT_EQ(UIViewExt::finalAlpha(child), 1.0);
    // Starts at 200 ms. Had it restarted the fade, the end would come at 700 ms and the checks at
    // 500 ms would fail.
    UIViewExt::fadeIn(child, 0, 0.5, {}, [&](bool finished) { second.push_back(finished); });
    advance(std::chrono::milliseconds(300));
    EXPECT_EQ(UIViewExt::alpha(child), 1.0) << "the first fade ends on its own time";
    EXPECT_EQ(first, std::vector<bool>{true});
    EXPECT_TRUE(second.empty());

    UIViewExt::fadeOut(child, 0, 0.5, {}, [&](bool finished) { out.push_back(finished); });
    advance(std::chrono::milliseconds(100));
    // The fade-out is heading for 0, so this fade-in has somewhere to go and is not skipped; it
    // ends the fade-out with false.
    UIViewExt::fadeIn(child, 0, 0.5, {}, [&](bool finished) { second.push_back(finished); });
    QCoreApplication::processEvents();
    EXPECT_EQ(out, std::vector<bool>{false}) << "a fade the other way takes over";
    advance(std::chrono::milliseconds(500));
    EXPECT_EQ(UIViewExt::alpha(child), 1.0);
    // A single entry: the skipped fade-in never reported, and this one finished.
    EXPECT_EQ(second, std::vector<bool>{true});
}

} // namespace
