#include "tests/support/UITest.h"
#include "tests/support/Waiting.h"

#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Platform/UI/UINavigationController.h"

#include <QScopeGuard>

#include <chrono>
#include <vector>

// Animations run on the app's clock: a test that pins it sees each animation exactly where the time it moved on puts
// it, and a new animation of a property takes over from the one moving it.
namespace {

using namespace std::chrono_literals;
using Platform::DateFormatEnvironment;

class AnimationTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        UIViewAnimation::setAnimationsEnabled(true);
        DateFormatEnvironment::setNow(QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC));
        root = std::make_shared<UIViewController>();
        show(root);
        view = new QWidget(root->view());
        view->setGeometry(0, 0, 100, 50);
    }
    void TearDown() override
    {
        // Whatever is still moving ends before the next test.
        DateFormatEnvironment::advance(10s);
        settle();
        DateFormatEnvironment::setNow(std::nullopt);
        UIViewAnimation::setAnimationsEnabled(false);
        UITest::TearDown();
    }
    // Moves the clock on and lets the completions queued meanwhile run.
    static void advance(std::chrono::milliseconds interval)
    {
        DateFormatEnvironment::advance(interval);
        settle();
    }

    std::shared_ptr<UIViewController> root;
    QWidget *view = nullptr;
    std::vector<bool> completions;
    std::function<void(bool)> record()
    {
        return [this](bool finished) { completions.push_back(finished); };
    }
};

// A fade waits out its delay, is half way at half its time and at its end value exactly when its time is up, all
// as the app's clock moves, whatever the wall clock does meanwhile.
TEST_F(AnimationTest, RunsOnTheAppsClock)
{
    UIViewExt::setAlpha(view, 0.0);
    UIViewAnimation::animate(
        0.5, [this](UIAnimator &animator) { animator.setAlpha(view, 1.0); }, record(), 0.2,
        UIViewAnimationOption::curveLinear);
    advance(200ms);
    EXPECT_EQ(UIViewExt::alpha(view), 0.0) << "still in its delay";
    advance(250ms);
    EXPECT_NEAR(UIViewExt::alpha(view), 0.5, 0.05);
    EXPECT_TRUE(completions.empty());
    advance(250ms);
    EXPECT_EQ(UIViewExt::alpha(view), 1.0);
    EXPECT_EQ(completions, std::vector<bool>{true});
    EXPECT_EQ(UIViewAnimation::unfinishedCount(), 0);
}

// A slide away overtaken by a slide back: the new one starts where the view stands, the old one writes nothing more
// and ends unfinished, whether it is replaced by another animation or by a value set at once. An animation that
// loses one of its properties goes on with the others.
TEST_F(AnimationTest, ANewAnimationTakesOverTheProperty)
{
    const QRect shown(0, 0, 100, 50), away(0, 400, 100, 50);
    struct Case {
        const char *name;
        double replacement; // seconds; 0 sets the value at once
    };
    for (const Case &c : {Case{"animated", 0.5}, Case{"at once", 0.0}}) {
        SCOPED_TRACE(c.name);
        completions.clear();
        view->setGeometry(shown);
        UIViewAnimation::animate(
            1.5, [&](UIAnimator &animator) { animator.setFrame(view, away); }, record(), 0,
            UIViewAnimationOption::curveLinear);
        advance(750ms);
        const int halfway = view->y();
        EXPECT_NEAR(halfway, 200, 10);

        std::vector<bool> back;
        UIViewAnimation::animate(
            c.replacement, [&](UIAnimator &animator) { animator.setFrame(view, shown); },
            [&back](bool finished) { back.push_back(finished); }, 0, UIViewAnimationOption::curveLinear);
        settle();
        EXPECT_EQ(completions, std::vector<bool>{false}) << "the slide away ends unfinished";
        if (c.replacement > 0) {
            advance(16ms);
            EXPECT_LE(view->y(), halfway) << "from where the view stood, not from either end";
            EXPECT_GT(view->y(), halfway - 40);
        }
        advance(500ms);
        EXPECT_EQ(view->geometry(), shown);
        EXPECT_EQ(back, std::vector<bool>{true});
        advance(2s);
        EXPECT_EQ(view->geometry(), shown) << "the slide away wrote nothing after it was overtaken";
        EXPECT_EQ(completions, std::vector<bool>{false});
    }

    // Two properties; the fade is overtaken, the slide goes on to its end.
    completions.clear();
    view->setGeometry(shown);
    UIViewExt::setAlpha(view, 1.0);
    UIViewAnimation::animate(
        1.0,
        [&](UIAnimator &animator) {
            animator.setFrame(view, away);
            animator.setAlpha(view, 0.0);
        },
        record());
    advance(300ms);
    UIViewAnimation::animate(0.2, [&](UIAnimator &animator) { animator.setAlpha(view, 1.0); });
    advance(300ms);
    EXPECT_EQ(UIViewExt::alpha(view), 1.0);
    EXPECT_TRUE(completions.empty());
    advance(500ms);
    EXPECT_EQ(view->geometry(), away);
    EXPECT_EQ(UIViewExt::alpha(view), 1.0);
    EXPECT_EQ(completions, std::vector<bool>{false}) << "it did not run as it was asked to";
}

// Back while a push still slides: the first screen slides back from where it stood to its place, every frame a
// step nearer, and the pushed one slides away from where it stood. Neither jumps, and the first screen ends where
// screens rest; it ended shifted by most of the screen's width, and the overtaken push put it in place for a frame.
TEST_F(AnimationTest, BackDuringAPushSlidesTheFirstScreenBackFromWhereItStands)
{
    auto first = std::make_shared<UIViewController>(), pushed = std::make_shared<UIViewController>();
    auto navigation = std::make_shared<UINavigationController>(first);
    show(navigation);
    settle();
    navigation->pushViewController(pushed, true);
    advance(96ms);
    QWidget *a = first->view();
    QWidget *b = pushed->view();
    const int width = a->width();
    ASSERT_LT(a->x(), 0);
    ASSERT_GT(b->x(), 0);
    navigation->popViewController(true);
    int lastA = a->x(), lastB = b->x();
    for (int frame = 0; frame < 30 && b->isVisible(); ++frame) {
        SCOPED_TRACE(frame);
        advance(16ms);
        EXPECT_GE(a->x(), lastA);
        EXPECT_LE(a->x(), 0);
        EXPECT_LE(a->x() - lastA, width / 8) << "no jump";
        if (b->isVisible()) {
            EXPECT_GE(b->x(), lastB);
            EXPECT_LE(b->x() - lastB, width / 8) << "no jump";
        }
        lastA = a->x();
        lastB = b->x();
    }
    advance(100ms);
    EXPECT_EQ(a->x(), 0);
    EXPECT_TRUE(a->isVisible());
    EXPECT_FALSE(b->isVisible());
}

} // namespace
