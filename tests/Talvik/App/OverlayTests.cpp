/*
 * Drives modal cards, transient messages and feature highlights with real Qt mouse and key events,
 * then checks what is still on screen and what was reported. Tests put a root controller in the
 * fixture's window, present an overlay on it and let things settle before reading state. The
 * message box is one shared instance, so a test that measures it first gives it a known text,
 * opacity or visibility. The timing tests pin the app's clock and move it by hand. That pin and
 * the animation switch are global, so a scope guard puts them back when the test ends.
 */
#include "Core/Localization/Categories/Dashboard.h"
#include "Core/Localization/Categories/Games.h"
#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UIBarButtonItem.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UIView.h"
#include "Platform/UI/UIWindow.h"
#include "Talvik/App/FeatureHighlight/FeatureHighlight.h"
#include "Talvik/App/Message/Message.h"
#include "Talvik/App/Modal/ModalViewController.h"
#include "tests/support/UITest.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

class OverlayTest : public UITest {
protected:
    // The pointer is moved on to show(), so a test that needs the controller afterwards keeps its
    // own shared_ptr to it.
    void showRoot(std::shared_ptr<UIViewController> root)
    {
        show(std::move(root));
        settle();
    }
};

// A card with a button; counts background taps that reach performAction.
class CountingCard : public ModalViewController {
public:
    // The override below counts without calling the base class, so this number is the only effect
    // of an action.
    int actions = 0;
    // Null until viewDidLoad has run; use it only once the card's view is loaded.
    QPushButton *button = nullptr;
    int buttonTaps = 0;
    // Read once, in viewDidLoad, so a new value counts only if it is set before the view loads. It
    // sizes the spacer; the card itself is taller by the button and the layout's margins.
    int cardHeight = 200;
    void performAction() override { ++actions; }

protected:
    void viewDidLoad() override
    {
        ModalViewController::viewDidLoad();
        auto *card = new QWidget;
        auto *column = new QVBoxLayout(card);
        auto *spacer = new QWidget;
        spacer->setFixedHeight(cardHeight);
        column->addWidget(spacer);
        button = new QPushButton(QStringLiteral("Renew"));
        column->addWidget(button);
        // With this as context object the connection ends with the controller, so a late click
        // cannot touch a destroyed counter.
        connect(button, &QPushButton::clicked, this, [this]() { ++buttonTaps; });
        setContent(card);
    }
};

// Sends the same background click in both states. While isCancellable is false it reaches
// performAction and the card stays; once true it closes the card and performAction is not called,
// so the count ends at 2.
TEST_F(OverlayTest, ModalCardClosesOnlyOnBackgroundClicksAndOnlyWhenCancellable)
{
    auto root = std::make_shared<UIViewController>();
    showRoot(root);
    auto card = ModalViewController::show<CountingCard>(*root);
    EXPECT_TRUE(card->isCancellable);
    EXPECT_EQ(card->modalPresentationStyle(), UIModalPresentationStyle::custom);
    EXPECT_EQ(card->modalTransitionStyle(), UIModalTransitionStyle::crossDissolve);
    settle();
    QWidget *content = card->content();
    ASSERT_TRUE(content);
    EXPECT_EQ(content->x(), 24);
    // The 24 on the left is matched on the right, hence 48 in all: a view 390 wide gives a card of
    // 342.
    EXPECT_EQ(content->width(), card->view()->width() - 48);
    // QRect::center() rounds to whole pixels, so the two centres may differ by one.
    EXPECT_NEAR(content->geometry().center().y(), card->view()->rect().center().y(), 1);

    // Clicks on the card or on its button leave it up; the button still gets its click.
    QTest::mouseClick(content, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseClick(card->button, Qt::LeftButton);
    EXPECT_EQ(card->buttonTaps, 1);
    EXPECT_EQ(root->presentedViewController(), card);

    card->isCancellable = false;
    // The point (5, 5) lies left of the card's edge at x = 24, so it hits the background however
    // tall the card is.
    QTest::mouseClick(card->view(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(card->actions, 1);
    EXPECT_EQ(root->presentedViewController(), card);

    QTest::keyClick(card->view(), Qt::Key_Escape);
    EXPECT_EQ(card->actions, 2) << "Esc counts as a click beside the card";

    card->isCancellable = true;
    QTest::mouseClick(card->view(), Qt::LeftButton, {}, QPoint(5, 5));
    settle();
    EXPECT_EQ(root->presentedViewController(), nullptr);
    // The card can still be read after it closed because the test holds a shared_ptr to it.
    EXPECT_EQ(card->actions, 2);
}

// Esc reaches the card wherever the keyboard was when it came up: a field on the screen underneath keeps neither the
// key nor the focus, which it has back once the card is gone.
TEST_F(OverlayTest, EscReachesAModalCardOverAFocusedField)
{
    auto root = std::make_shared<UIViewController>();
    showRoot(root);
    auto *field = new QLineEdit(root->view());
    // A child added to a view that is already on screen stays hidden until shown, and a hidden
    // widget cannot hold the focus.
    field->show();
    field->setFocus();
    settle();
    // Without the focus in the field beforehand, the rest of the test would prove nothing.
    ASSERT_EQ(QApplication::focusWidget(), field);
    auto card = ModalViewController::show<CountingCard>(*root);
    settle();
    card->isCancellable = false;
    // The key goes to whichever widget has the focus, not to the card's view by name. It is
    // counted only if presenting the card moved the focus away from the field.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(card->actions, 1);
    card->isCancellable = true;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), field);
}

// A card keeps the keys of the screen beneath to itself: Alt+Left does not go back behind it.
TEST_F(OverlayTest, NoShortcutBeneathActsWhileACardShows)
{
    // The stack needs a second controller, pushed below, or there would be nothing for Alt+Left to
    // go back from.
    auto navigation = std::make_shared<UINavigationController>(std::make_shared<UIViewController>());
    showRoot(navigation);
    auto pushed = std::make_shared<UIViewController>();
    navigation->pushViewController(pushed, false);
    settle();
    auto card = ModalViewController::show<CountingCard>(*navigation);
    settle();
    ASSERT_TRUE(QApplication::focusWidget());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left, Qt::AltModifier);
    settle();
    // A step back would leave one controller here.
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
    EXPECT_EQ(navigation->presentedViewController(), card);
}

// A card too tall to fit stays centred, so the same amount is cut off above and below instead of
// the top being pinned.
TEST_F(OverlayTest, ModalCardTallerThanTheScreenOverflowsEvenly)
{
    auto root = std::make_shared<UIViewController>();
    showRoot(root);
    auto card = std::make_shared<CountingCard>();
    // Set between construction and present(), since the height is read when the view loads; this
    // is why the card is not made through ModalViewController::show.
    card->cardHeight = 1200;
    root->present(card, false);
    settle();
    const QRect frame = card->content()->geometry();
    EXPECT_LT(frame.top(), 0);
    // QRect::bottom() is top + height - 1, hence the tolerance. In a view 844 high, a card of 1250
    // has its top at -203 and its bottom at 1046, which gives 203 above and 202 below.
    EXPECT_NEAR(-frame.top(), frame.bottom() - card->view()->height(), 2);
}

TEST_F(OverlayTest, MessagesShowInOneSharedBoxAboveTheBottomAndNilShowsNothing)
{
    EXPECT_EQ(Message::fromRawValue(8), Message::MessageDuration::medium);
    // A raw value that belongs to no duration gives an empty optional, not the nearest one.
    EXPECT_FALSE(Message::fromRawValue(6));
    EXPECT_EQ(Message::rawValue(Message::MessageDuration::long_), 12);

    showRoot(std::make_shared<UIViewController>());
    MessageableView &area = MessageableView::shared();
    // A marker text: if displaying a nil message wrote anything, even an empty string, the check
    // below would see it.
    area.label()->setText(QStringLiteral("before"));
    Message(std::nullopt).display();
    settle();
    EXPECT_EQ(area.label()->text(), "before");

    const QString longText = QString(QStringLiteral("Your photo is on its way to the family feed. ")).repeated(4);
    area.fadeIn(0, 0); // stays up so the test can measure it
    Messageable::display(longText, 0);
    // Read straight after display() with no settle between, so the text has to be in place when
    // the call returns.
    EXPECT_EQ(area.label()->text(), longText);
    QWidget *host = area.container()->parentWidget();
    ASSERT_TRUE(host);
    // The background's geometry is relative to the container. Adding the container's position
    // brings it into the host's coordinates, in which the width and bottom checks are made.
    const QRect box = area.background()->geometry().translated(area.container()->pos());
    EXPECT_LE(box.width(), host->width() * 0.8 + 1);
    // QRect::bottom() names the last row inside the box, so one is added to get its lower edge.
    EXPECT_EQ(box.bottom() + 1, host->height() - MessageableView::bottomMargin);
    EXPECT_EQ(area.label()->geometry(), area.background()->rect().adjusted(8, 8, -8, -8));
    EXPECT_GT(area.label()->height(), area.label()->fontMetrics().height()) << "a long text wraps";
    // The box must not swallow clicks meant for the screen beneath it.
    EXPECT_TRUE(area.container()->testAttribute(Qt::WA_TransparentForMouseEvents));
}

// A message fades in, stays up as long as its duration and fades out, all on the app's clock, whatever the wall clock
// does; without animations it comes and goes at once.
TEST_F(OverlayTest, AMessageStaysItsDurationOnTheAppsClock)
{
    showRoot(std::make_shared<UIViewController>());
    Platform::DateFormatEnvironment::setNow(QDateTime(QDate(2026, 5, 4), QTime(9, 0), Qt::UTC));
    // Runs on every way out of the test, including a failed assertion that returns early, so later
    // tests get the real clock and no animations.
    const auto unpin = qScopeGuard([] {
        Platform::DateFormatEnvironment::setNow(std::nullopt);
        UIViewAnimation::setAnimationsEnabled(false);
    });
    MessageableView &area = MessageableView::shared();
    // Moving the clock only makes work due; settling afterwards lets it happen before the next
    // check.
    const auto advance = [](std::chrono::milliseconds interval) {
        Platform::DateFormatEnvironment::advance(interval);
        settle();
    };
    for (const bool animated : {false, true})
        for (auto duration :
             {Message::MessageDuration::short_, Message::MessageDuration::medium, Message::MessageDuration::long_}) {
            SCOPED_TRACE(testing::Message() << (animated ? "animated " : "at once ") << Message::rawValue(duration));
            UIViewAnimation::setAnimationsEnabled(animated);
            // The box is shared and keeps its state from the previous pass, so each pass starts
            // from hidden and fully transparent.
            area.hide();
            UIViewExt::setAlpha(area.container(), 0.0);
            // Raw durations are seconds: medium, 8, becomes 8000 ms.
            const auto stay = std::chrono::milliseconds(qint64(Message::rawValue(duration) * 1000));
            const auto fade = std::chrono::milliseconds(animated ? qint64(Messageable::speed * 1000) : 0);
            Message(QStringLiteral("Photo shared")).display(duration);
            settle();
            advance(fade);
            EXPECT_EQ(UIViewExt::alpha(area.container()), 1.0);
            // Stops 100 ms short of the end of the stay, at 7900 ms for medium, where the message
            // must still be fully opaque.
            advance(stay - std::chrono::milliseconds(100));
            EXPECT_EQ(UIViewExt::alpha(area.container()), 1.0);
            // The first 100 ms finish the stay and the rest goes half way into the fade out. With
            // a fade of 500 ms the step is 350 ms and the opacity 0.5; without animations the
            // message has already gone.
            advance(std::chrono::milliseconds(100) + fade / 2);
            EXPECT_NEAR(UIViewExt::alpha(area.container()), animated ? 0.5 : 0.0, 0.05);
            advance(fade / 2 + std::chrono::milliseconds(100));
            EXPECT_EQ(UIViewExt::alpha(area.container()), 0.0);
        }
}

// "A", then "B" 0.2 s later while "A" still fades in: "B" replaces the text and leaves at "A"'s time, shown until
// 5.5 s and gone at 6.0 s. "B" neither restarts the fade nor starts a leaving of its own.
TEST_F(OverlayTest, AMessageTakenOverWhileFadingInLeavesAtTheFirstOnesTime)
{
    showRoot(std::make_shared<UIViewController>());
    Platform::DateFormatEnvironment::setNow(QDateTime(QDate(2026, 5, 4), QTime(9, 0), Qt::UTC));
    UIViewAnimation::setAnimationsEnabled(true);
    // The clock is run 20 s ahead first, so that a message left over from a failed check finishes
    // on the pinned clock before real time returns.
    const auto unpin = qScopeGuard([] {
        Platform::DateFormatEnvironment::advance(std::chrono::seconds(20));
        settle();
        Platform::DateFormatEnvironment::setNow(std::nullopt);
        UIViewAnimation::setAnimationsEnabled(false);
    });
    MessageableView &area = MessageableView::shared();
    area.hide();
    // From the first message's turn on.
    std::chrono::milliseconds at(0);
    // Turns a moment on the timeline into a step from the last one: going from 200 to 300 advances
    // by 100 ms. Moments must therefore not decrease.
    const auto advanceTo = [&at](std::chrono::milliseconds moment) {
        Platform::DateFormatEnvironment::advance(moment - at);
        at = moment;
        settle();
    };
    // The default duration gives 0.5 s of fade in, 5 s of stay and 0.5 s of fade out, so leaving
    // starts at 5.5 s.
    Message(QStringLiteral("A")).display();
    settle();
    advanceTo(std::chrono::milliseconds(200));
    const double halfIn = UIViewExt::alpha(area.container());
    EXPECT_GT(halfIn, 0.0);
    EXPECT_LT(halfIn, 1.0);
    Message(QStringLiteral("B")).display();
    settle();
    EXPECT_EQ(area.label()->text(), QStringLiteral("B"));
    advanceTo(std::chrono::milliseconds(300));
    EXPECT_GT(UIViewExt::alpha(area.container()), halfIn) << "the fade goes on";
    // Had "B" restarted the fade at 200 ms, the box would not be opaque before 700 ms.
    advanceTo(std::chrono::milliseconds(500));
    EXPECT_EQ(UIViewExt::alpha(area.container()), 1.0);
    advanceTo(std::chrono::milliseconds(5500));
    EXPECT_EQ(UIViewExt::alpha(area.container()), 1.0) << "shown until the first message's time";
    advanceTo(std::chrono::milliseconds(5750));
    EXPECT_NEAR(UIViewExt::alpha(area.container()), 0.5, 0.05);
    advanceTo(std::chrono::milliseconds(6000));
    EXPECT_EQ(UIViewExt::alpha(area.container()), 0.0) << "gone at the first message's time";
    EXPECT_EQ(UIViewAnimation::unfinishedCount(), 0);
    // A full run of its own for "B", begun at 0.2 s, would end at 6.2 s, so 7 s is late enough to
    // show a second leaving or an animation still pending.
    advanceTo(std::chrono::milliseconds(7000));
    EXPECT_EQ(UIViewExt::alpha(area.container()), 0.0) << "no second leaving";
    EXPECT_EQ(UIViewAnimation::unfinishedCount(), 0);
}

// Keeps one entry per dismissal, in order: true for a click in the hole, false otherwise. Sharing
// one recorder between two overlays also shows that neither reports twice.
class HighlightRecorder : public FeatureHighlightOverlayDelegate {
public:
    std::vector<bool> dismissals;
    void featureHighlightDidDismiss(FeatureHighlightOverlay &, bool tappedTarget) override
    {
        dismissals.push_back(tappedTarget);
    }
};

// Takes the bar item through the stages that canInitForBarButtonItem tells apart: no window, a
// window without the item's view, and the item in the navigation bar. Only then are overlays shown
// on it and dismissed, once through the hole and once by key.
TEST_F(OverlayTest, HighlightChecksItsTargetAndReportsWhetherTheHoleWasClicked)
{
    auto game = std::make_shared<UIBarButtonItem>(QStringLiteral("Games"));
    // The reason for a refusal is printed, not returned, so standard output is captured to tell
    // the two refusals apart.
    testing::internal::CaptureStdout();
    const bool withoutWindow = FeatureHighlight::canInitForBarButtonItem(*game);
    const std::string noWindow = testing::internal::GetCapturedStdout();
    // A key window may already exist when this test starts, and then the refusal for want of a
    // window cannot be checked.
    if (!UIApplication::shared().keyWindow()) {
        EXPECT_FALSE(withoutWindow);
        EXPECT_NE(noWindow.find("Could not find window"), std::string::npos);
    }

    auto feed = std::make_shared<UIViewController>();
    auto navigation = std::make_shared<UINavigationController>(feed);
    showRoot(navigation);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(FeatureHighlight::canInitForBarButtonItem(*game));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Could not find view"), std::string::npos);
    feed->navigationItem().setRightBarButtonItem(game);
    settle();
    EXPECT_TRUE(FeatureHighlight::canInitForBarButtonItem(*game));

    auto first = FeatureHighlight::gameCenter(), second = FeatureHighlight::gameCenter();
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(first->primaryText(), LocalizedString::Games::Dashboard::Showcase::title());
    EXPECT_EQ(second->secondaryText(), LocalizedString::Games::Dashboard::Showcase::subtext());
    EXPECT_EQ(FeatureHighlight::dashboard()->primaryText(), LocalizedString::Dashboard::Showcase::title());

    auto recorder = std::make_shared<HighlightRecorder>();
    first->setTarget(game.get());
    first->delegate = recorder;
    // Taken before the unique owner is moved into show(), which leaves first empty. A QPointer
    // turns null when the overlay is deleted, and that is how its removal is seen below.
    QPointer<FeatureHighlightOverlay> shown = first.get();
    FeatureHighlight::show(std::move(first));
    settle();
    ASSERT_TRUE(shown);
    EXPECT_FALSE(shown->showsSkipButton());
    const QRectF hole = shown->hole();
    ASSERT_FALSE(hole.isEmpty());
    EXPECT_TRUE(hole.contains(QRectF(game->view()->mapTo(shown->window(), QPoint()), game->view()->size()).center()));
    QTest::mouseClick(shown, Qt::LeftButton, {}, hole.center().toPoint());
    // The delegate has been told by the time the click returns; the overlay itself is checked for
    // deletion only after settling.
    EXPECT_EQ(recorder->dismissals, std::vector<bool>({true}));
    settle();
    EXPECT_FALSE(shown) << "the overlay goes once dismissed";

    auto other = FeatureHighlight::dashboard();
    other->setTarget(game.get());
    other->delegate = recorder;
    shown = other.get();
    FeatureHighlight::show(std::move(other));
    QTest::keyClick(shown, Qt::Key_Escape);
    EXPECT_EQ(recorder->dismissals, std::vector<bool>({true, false}));
}

} // namespace
