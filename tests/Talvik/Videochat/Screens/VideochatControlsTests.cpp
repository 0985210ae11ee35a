#include "tests/Talvik/Videochat/Screens/VideochatScreenFixture.h"

// The microphone and camera toggles need access: without it they explain and change nothing. The tablet's events
// never switch back on what the person switched off, and a microphone allowed during the call comes on once.
TEST_F(VideochatScreen, TogglesAndThePersonsChoices)
{
    microphone = CaptureAuthorizationStatus::denied;
    camera = CaptureAuthorizationStatus::denied;
    open(transferFor(false));
    const bool audio = delegate->isAudioEnabled();
    const bool video = delegate->isVideoEnabled();
    const QString audioCaption = screen->toggleAudioLabel->text();
    screen->toggleAudioButton->click();
    // The alert that explains shows in the call's window, over the call, not in the app's main window.
    ASSERT_TRUE(waitUntil([&] { return flow->presentedViewController() != nullptr; }));
    auto *explained = dynamic_cast<UIAlertController *>(flow->presentedViewController().get());
    ASSERT_TRUE(explained);
    EXPECT_EQ(explained->alertTitle(), QStringLiteral("Microphone Access Needed"));
    explained->tap(explained->cancelAction());
    ASSERT_TRUE(waitUntil([&] { return flow->presentedViewController() == nullptr; }));
    screen->toggleVideoButton->click();
    screen->flipCameraButton->click();
    settle();
    EXPECT_EQ(delegate->isAudioEnabled(), audio);
    EXPECT_EQ(delegate->isVideoEnabled(), video);
    EXPECT_EQ(screen->toggleAudioLabel->text(), audioCaption);
    TearDown();
    SetUp();

    // An incoming call answered before the microphone was decided: it starts muted.
    microphone = CaptureAuthorizationStatus::notDetermined;
    camera = CaptureAuthorizationStatus::authorized;
    open(transferFor(true));
    EXPECT_FALSE(delegate->isAudioEnabled());
    EXPECT_EQ(screen->toggleAudioLabel->text(), QStringLiteral("Unmute Audio"));
    subscribeTablet();
    EXPECT_TRUE(delegate->isVideoEnabled());
    EXPECT_TRUE(screen->publisherView->isVisible());

    screen->toggleVideoButton->click();
    EXPECT_FALSE(delegate->isVideoEnabled());
    EXPECT_EQ(screen->toggleVideoLabel->text(), QStringLiteral("Camera On"));
    microphone = CaptureAuthorizationStatus::authorized;
    delegate->subscriberVideoEnabled(*delegate->subscriber, 1);
    delegate->subscriberDidConnect(*delegate->subscriber);
    settle();
    EXPECT_FALSE(delegate->isVideoEnabled()) << "the camera stays off";
    EXPECT_FALSE(screen->publisherView->isVisible());
    EXPECT_TRUE(delegate->isAudioEnabled()) << "the microphone allowed meanwhile comes on";

    screen->toggleAudioButton->click();
    EXPECT_FALSE(delegate->isAudioEnabled());
    delegate->subscriberVideoEnabled(*delegate->subscriber, 1);
    settle();
    EXPECT_FALSE(delegate->isAudioEnabled()) << "and stays off once the person muted it";

    // The next call does not start muted.
    screen->onCallEnded();
    settle();
    EXPECT_TRUE(flowClosed());
    EXPECT_TRUE(delegate->isAudioEnabled());
}

// A call answered while no microphone could be used starts muted, and the microphone comes on by itself once it can
// be used, whenever that is: the other side hears the person from then on.
TEST_F(VideochatScreen, AMicrophoneThatBecomesUsableMidCallComesOn)
{
    Platform::DateFormatEnvironment::setNow(QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC));
    microphone = CaptureAuthorizationStatus::denied;
    open(transferFor(true));
    subscribeTablet();
    EXPECT_FALSE(delegate->isAudioEnabled());
    EXPECT_EQ(screen->toggleAudioLabel->text(), QStringLiteral("Unmute Audio"));
    Platform::DateFormatEnvironment::advance(30s);
    settle();
    EXPECT_FALSE(delegate->isAudioEnabled()) << "still no microphone";

    microphone = CaptureAuthorizationStatus::authorized;
    Platform::DateFormatEnvironment::advance(3s);
    settle();
    EXPECT_TRUE(delegate->isAudioEnabled());
    EXPECT_EQ(screen->toggleAudioLabel->text(), QStringLiteral("Mute Audio"));

    // Once on, the person's own choice holds.
    screen->toggleAudioButton->click();
    Platform::DateFormatEnvironment::advance(10s);
    settle();
    EXPECT_FALSE(delegate->isAudioEnabled());
}

// A call has one mute state: the call window's Mute and the screen's each change it and both show it, also when the
// app mutes the call itself for want of a microphone and switches it on again once one can be used.
TEST_F(VideochatScreen, MuteFromEitherWindowShowsInTheOther)
{
    Platform::DateFormatEnvironment::setNow(QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC));
    microphone = CaptureAuthorizationStatus::denied;
    connectCall(true);
    ProviderDelegate &provider = ProviderDelegate::shared();
    const QUuid uuid = provider.chats.last().callUUID;
    provider.callManager().start(Call{uuid, QStringLiteral("Grandma")});
    provider.openTokDelegate = std::make_shared<OpenTokSessionControl>(delegate);
    Platform::CallWindow window(system);
    open(transferFor(true), false);
    subscribeTablet();
    const auto windowMute = [&] { return window.findChild<QPushButton *>(QStringLiteral("mute")); };
    ASSERT_TRUE(windowMute());
    const auto showsMuted = [&](bool muted, const char *when) {
        settle();
        EXPECT_EQ(system.call(uuid)->muted, muted) << when;
        EXPECT_EQ(delegate->isAudioEnabled(), !muted) << when;
        EXPECT_EQ(windowMute()->text().toStdString(), muted ? "Unmute" : "Mute") << when;
        EXPECT_EQ(screen->toggleAudioLabel->text().toStdString(), muted ? "Unmute Audio" : "Mute Audio") << when;
    };
    showsMuted(true, "no microphone");
    microphone = CaptureAuthorizationStatus::authorized;
    Platform::DateFormatEnvironment::advance(3s);
    showsMuted(false, "the microphone came");

    const struct {
        const char *where;
        bool muted;
    } presses[] = {{"window", true}, {"screen", false}, {"screen", true}, {"window", false}};
    for (const auto &press : presses) {
        if (QLatin1String(press.where) == QLatin1String("window"))
            pressCallButton(window, "mute");
        else
            screen->toggleAudioButton->click();
        showsMuted(press.muted, press.where);
    }
}

// A press changes the toggles' captions ("Mute Audio" to "Unmute Audio", "Camera Off" to "Camera On"), which may
// take more lines than before: no control moves, so that the next click at the same place lands on a control again.
TEST_F(VideochatScreen, NoPressMovesAControl)
{
    const struct {
        double scale;
        QSize window;
    } cases[] = {{2.0, QSize(700, 751)}, {2.0, QSize(360, 640)}, {1.0, TestScreenshots::screenSize()}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.scale) + " in " + std::to_string(c.window.width()) + "x"
                     + std::to_string(c.window.height()));
        UIFont::setFontScale(c.scale);
        UIScreen::main().resize(c.window);
        open(transferFor(false));
        QWidget *root = screen->view();
        const std::initializer_list<QAbstractButton *> buttons{screen->toggleAudioButton, screen->toggleVideoButton,
                                                               screen->flipCameraButton, screen->endCallButton};
        const auto centres = [&] {
            screen->layoutIfNeeded();
            std::vector<QPoint> at;
            for (QAbstractButton *button : buttons)
                at.push_back(button->mapTo(root, button->rect().center()));
            return at;
        };
        const auto before = centres();
        for (QAbstractButton *pressed : {screen->toggleAudioButton, screen->toggleVideoButton,
                                         screen->toggleAudioButton, screen->toggleVideoButton}) {
            const QString caption = pressed == screen->toggleAudioButton ? screen->toggleAudioLabel->text()
                                                                         : screen->toggleVideoLabel->text();
            SCOPED_TRACE("after " + caption.toStdString());
            pressed->click();
            settle();
            EXPECT_EQ(centres(), before);
        }
        EXPECT_EQ(screen->toggleAudioLabel->text(), QStringLiteral("Mute Audio")) << "pressed twice";
        TearDown();
        SetUp();
    }
    UIFont::setFontScale(1.0);
}

// The controls step aside 5 s after the screen appears and come back with the mouse, and stay while the keyboard is
// on them.
TEST_F(VideochatScreen, ControlBarHidesAndComesBack)
{
    Platform::DateFormatEnvironment::setNow(QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC));
    open(transferFor(true));
    EXPECT_FALSE(screen->areButtonsHidden());
    Platform::DateFormatEnvironment::advance(5000ms);
    settle();
    EXPECT_TRUE(screen->areButtonsHidden());
    EXPECT_GE(screen->buttonViewForAnimation->y(), screen->view()->height());

    QMouseEvent moved(QEvent::MouseMove, QPointF(20, 20), QPointF(20, 20), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(screen->subscriberView, &moved);
    settle();
    EXPECT_FALSE(screen->areButtonsHidden());
    EXPECT_LT(screen->buttonViewForAnimation->geometry().bottom(), screen->view()->height());

    screen->toggleAudioButton->setFocus();
    Platform::DateFormatEnvironment::advance(5000ms);
    settle();
    EXPECT_FALSE(screen->areButtonsHidden()) << "the keyboard is on the bar";
    screen->view()->setFocus();
    Platform::DateFormatEnvironment::advance(5000ms);
    settle();
    EXPECT_TRUE(screen->areButtonsHidden());
}

// The bar stays while the pointer rests on it; once hidden, a click where a control sits acts on that control as
// it brings the bar back, and a click elsewhere only brings the bar back.
TEST_F(VideochatScreen, ControlBarStaysUnderThePointerAndAHiddenControlStillActs)
{
    Platform::DateFormatEnvironment::setNow(QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC));
    open(transferFor(false));
    QWidget *root = screen->view();
    const QPoint mute = screen->toggleAudioButton->mapTo(root, screen->toggleAudioButton->rect().center());
    const auto pointAt = [root](const QPoint &at) {
        QCursor::setPos(root->mapToGlobal(at));
        QWidget *under = root->childAt(at);
        QTest::mouseMove(under ? under : root, (under ? under : root)->mapFrom(root, at));
    };
    pointAt(mute);
    Platform::DateFormatEnvironment::advance(5000ms);
    settle();
    EXPECT_FALSE(screen->areButtonsHidden()) << "the pointer rests on the bar";
    pointAt(QPoint(20, 20));
    Platform::DateFormatEnvironment::advance(5000ms);
    settle();
    ASSERT_TRUE(screen->areButtonsHidden());

    // Clicked where Mute is drawn when the bar is up: what is under the pointer now is the call's picture.
    const bool audio = delegate->isAudioEnabled();
    QWidget *under = root->childAt(mute);
    ASSERT_TRUE(under);
    ASSERT_FALSE(screen->buttonViewForAnimation->isAncestorOf(under));
    QCursor::setPos(root->mapToGlobal(mute));
    QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(root, mute));
    settle();
    EXPECT_NE(delegate->isAudioEnabled(), audio) << "the click acted on Mute";
    EXPECT_FALSE(screen->areButtonsHidden());

    pointAt(QPoint(20, 20));
    Platform::DateFormatEnvironment::advance(5000ms);
    settle();
    ASSERT_TRUE(screen->areButtonsHidden());
    QWidget *picture = root->childAt(QPoint(20, 20)) ? root->childAt(QPoint(20, 20)) : root;
    QTest::mouseClick(picture, Qt::LeftButton, {}, picture->mapFrom(root, QPoint(20, 20)));
    settle();
    EXPECT_NE(delegate->isAudioEnabled(), audio) << "a click away from the controls changes nothing";
    EXPECT_FALSE(screen->areButtonsHidden());
    QCursor::setPos(QPoint(0, 0));
}

namespace {

// The in-call screen with its animations running on the pinned app clock, driven as a hand drives it: the pointer
// arrives and the press follows at a person's pace, the release a moment later.
class ControlBar : public VideochatScreen, public ::testing::WithParamInterface<double> {
public:
    using State = VideochatViewController::ControlBarState;

    void SetUp() override
    {
        VideochatScreen::SetUp();
        UIFont::setFontScale(GetParam());
        playTogetherWas = Defaults::videoCallPlayTogetherEnabled();
        checkersWas = Defaults::pimbrelCheckersEnabled();
        Defaults::setVideoCallPlayTogetherEnabled(true);
        Defaults::setPimbrelCheckersEnabled(true);
        Platform::DateFormatEnvironment::setNow(QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC));
        UIViewAnimation::setAnimationsEnabled(true);
        open(transferFor(true));
        delegate->sessionReceivedSignal(*session, OpenTokDelegate::SIGNAL_PLAY_TOGETHER_ENABLED_GAMES, tablet,
                                        QStringLiteral("checkers"));
        run(100ms);
        ASSERT_EQ(screen->controlBarState(), State::shown);
        ASSERT_TRUE(screen->playTogetherButton->isVisible());
        root = screen->view();
        shownBar = screen->buttonViewForAnimation->geometry();
        ASSERT_EQ(shownBar.bottom(), root->height() - 1);
        controls = {
            {"Mute", screen->toggleAudioButton,
             [this] {
                 return delegate->isAudioEnabled() != audioBefore
                        && events->all().contains(QStringLiteral("videochat_microphone_toggle"));
             }},
            {"End Call", screen->endCallButton,
             [this] {
                 const auto shown = alert();
                 return shown && shown->alertTitle() == LocalizedString::Videochat::callEnd();
             }},
            {"Play Together", screen->playTogetherButton,
             [this] {
                 const auto shown = alert();
                 return shown && shown->alertTitle() == LocalizedString::Games::playTogetherInviteTitle()
                        && events->all().contains(QStringLiteral("videochat_play_together_open"));
             }},
        };
        for (auto &control : controls) {
            control.place = control.button->mapTo(root, control.button->rect().center());
            const QWidget *words = wordsOf(control.button);
            control.words = words->mapTo(root, words->rect().center());
        }
    }
    void TearDown() override
    {
        closeQuestions();
        QCursor::setPos(QPoint(0, 0));
        UIViewAnimation::setAnimationsEnabled(false);
        VideochatScreen::TearDown();
        Defaults::setVideoCallPlayTogetherEnabled(playTogetherWas);
        Defaults::setPimbrelCheckersEnabled(checkersWas);
        UIFont::setFontScale(1.0);
    }

    struct Control {
        const char *name;
        QAbstractButton *button;
        // The control did what a press on it asks for, since expectAction().
        std::function<bool()> acted;
        // Its centre in the screen while the bar is up.
        QPoint place = {};
        // The middle of its words, there.
        QPoint words = {};
    };

    // The caption under a round control.
    QWidget *wordsOf(const QAbstractButton *button) const
    {
        for (StyledLabel *caption : {screen->toggleAudioLabel, screen->toggleVideoLabel, screen->flipCameraLabel,
                                     screen->endCallLabel, screen->playTogetherLabel})
            if (caption->parentWidget() == button->parentWidget())
                return caption;
        ADD_FAILURE() << "no words";
        return root;
    }
    static void run(std::chrono::milliseconds interval)
    {
        Platform::DateFormatEnvironment::advance(interval);
        settle();
    }
    QWidget *under(const QPoint &at) const
    {
        QWidget *hit = root->childAt(at);
        return hit ? hit : root;
    }
    void pointAt(const QPoint &at)
    {
        QCursor::setPos(root->mapToGlobal(at));
        QTest::mouseMove(under(at), under(at)->mapFrom(root, at));
        settle();
    }
    // Pressed where the pointer is, released 0.1 s later.
    void click(const QPoint &at)
    {
        QWidget *pressed = under(at);
        QTest::mousePress(pressed, Qt::LeftButton, {}, pressed->mapFrom(root, at));
        run(100ms);
        QTest::mouseRelease(pressed, Qt::LeftButton, {}, pressed->mapFrom(root, at));
        settle();
    }
    void expectAction()
    {
        audioBefore = delegate->isAudioEnabled();
        events.emplace();
    }
    // The pointer goes onto the control and presses: the control acts, and what it opened is closed.
    void pressAndExpectItActs(const Control &control)
    {
        expectAction();
        pointAt(control.place);
        click(control.place);
        EXPECT_TRUE(control.acted());
        closeQuestions();
    }
    // Closes what a control opened, and lets its closing run.
    void closeQuestions()
    {
        for (int i = 0; i < 5 && alert(); ++i) {
            const auto shown = alert();
            shown->tap(shown->actions().back());
            run(1s);
        }
    }
    // The pointer rests on the call's picture until the bar has slid away.
    void waitForTheBarToHide()
    {
        pointAt(away);
        run(5000ms);
        ASSERT_TRUE(screen->areButtonsHidden());
        run(1500ms);
        ASSERT_EQ(screen->controlBarState(), State::hidden);
        ASSERT_GE(screen->buttonViewForAnimation->y(), root->height());
    }
    // Up, along the window's bottom edge (its height follows the captions).
    void expectBarUp()
    {
        EXPECT_EQ(screen->controlBarState(), State::shown);
        EXPECT_EQ(screen->buttonViewForAnimation->geometry().bottom(), root->height() - 1);
    }

    const QPoint away{20, 20};
    QWidget *root = nullptr;
    QRect shownBar;
    std::vector<Control> controls;
    bool audioBefore = false;
    std::optional<LoggedEvents> events;
    bool playTogetherWas = false;
    bool checkersWas = false;
};

} // namespace

// The pointer arrives where a control sits on the hidden bar and presses at once, after 0.2 s while the bar slides in,
// or after 0.4 s when the bar is nearly there: each time that control acts, and the bar comes up.
TEST_P(ControlBar, APressFollowingTheMoveOntoTheHiddenBarActs)
{
    for (const auto &control : controls)
        for (const auto delay : {0ms, 200ms, 400ms}) {
            SCOPED_TRACE(std::string(control.name) + " pressed after " + std::to_string(delay.count()) + " ms");
            waitForTheBarToHide();
            expectAction();
            pointAt(control.place);
            EXPECT_EQ(screen->controlBarState(), State::slidingIn);
            run(delay);
            click(control.place);
            EXPECT_TRUE(control.acted());
            run(500ms);
            expectBarUp();
            closeQuestions();
        }
}

// With the keyboard on Mute, the person turns to another window and the bar slides away; the pointer crosses the
// call while it slides: the bar comes back and stays, and every control acts at the first click.
TEST_P(ControlBar, AMoveDuringTheSlideOutBringsTheBarBackForGood)
{
    QApplication::setActiveWindow(root->window());
    const QPoint mute = controls.front().place;
    pointAt(mute);
    click(mute);
    click(mute);
    screen->toggleAudioButton->setFocus(Qt::TabFocusReason);
    pointAt(away);
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    QCursor::setPos(root->mapToGlobal(away));
    run(5000ms);
    ASSERT_EQ(screen->controlBarState(), State::slidingOut) << "the keyboard is in the other window";
    // The screen lays out again as it goes (as each picture of the call arrives): the slide keeps its pace.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::postEvent(root, new QEvent(QEvent::LayoutRequest));
        run(100ms);
    }
    ASSERT_GT(screen->buttonViewForAnimation->y(), shownBar.y() + (root->height() - shownBar.y()) * 2 / 5)
        << "half way through its time, about half way down";
    ASSERT_LT(screen->buttonViewForAnimation->y(), root->height());

    pointAt(away + QPoint(40, 40));
    EXPECT_EQ(screen->controlBarState(), State::slidingIn);
    run(500ms);
    expectBarUp();
    run(3000ms);
    expectBarUp();
    for (const auto &control : controls) {
        SCOPED_TRACE(control.name);
        pressAndExpectItActs(control);
        expectBarUp();
    }
}

// A click on a control leaves the keyboard where it was: in the call's own window, in use, the bar slides away after
// the click as it would after a move, and comes back with the keyboard.
TEST_P(ControlBar, AClickLeavesTheBarFreeToSlideAwayAndTheKeyboardHoldsIt)
{
    QApplication::setActiveWindow(root->window());
    for (const auto &control : controls) {
        SCOPED_TRACE(control.name);
        pressAndExpectItActs(control);
        pointAt(away);
        run(6500ms);
        ASSERT_EQ(screen->controlBarState(), State::hidden);
        pointAt(away + QPoint(40, 40));
        run(500ms);
        expectBarUp();
    }
    QTest::keyClick(root->window(), Qt::Key_Tab);
    settle();
    ASSERT_TRUE(screen->buttonContainer->isAncestorOf(QApplication::focusWidget()));
    run(10s);
    expectBarUp();
}

// The keyboard on a control of the bar keeps the bar up only while its window is the one in use: in another window
// the bar slides away, and back in the call's window it comes up again, where a press at once acts.
TEST_P(ControlBar, TheKeyboardOnTheBarWhileAnotherWindowIsActiveThenBack)
{
    QApplication::setActiveWindow(root->window());
    QCursor::setPos(root->mapToGlobal(away));
    screen->toggleAudioButton->setFocus(Qt::TabFocusReason);
    run(5000ms);
    expectBarUp();

    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    run(5000ms);
    EXPECT_EQ(screen->controlBarState(), State::slidingOut);
    run(1500ms);
    ASSERT_EQ(screen->controlBarState(), State::hidden);

    QApplication::setActiveWindow(root->window());
    settle();
    ASSERT_EQ(QApplication::focusWidget(), screen->toggleAudioButton);
    EXPECT_EQ(screen->controlBarState(), State::slidingIn);
    run(200ms);
    const Control &endCall = controls[1];
    expectAction();
    click(endCall.place);
    EXPECT_TRUE(endCall.acted());
    closeQuestions();
    run(10s);
    expectBarUp();
}

// The keyboard lets go of the bar: after a Tab onto it, a click on the picture or Escape takes the keyboard off the
// bar, and the bar then goes as it does after a click.
TEST_P(ControlBar, AClickOnThePictureOrEscapeTakesTheKeyboardOffTheBar)
{
    QApplication::setActiveWindow(root->window());
    for (const char *how : {"a click on the picture", "Escape"}) {
        SCOPED_TRACE(how);
        pointAt(away);
        QTest::keyClick(root->window(), Qt::Key_Tab);
        settle();
        ASSERT_TRUE(screen->buttonContainer->isAncestorOf(QApplication::focusWidget()));
        run(10s);
        expectBarUp();
        if (std::string(how) == "Escape")
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else
            click(away);
        EXPECT_FALSE(screen->buttonContainer->isAncestorOf(QApplication::focusWidget()));
        EXPECT_EQ(alert(), nullptr) << "Escape asks nothing";
        run(6s);
        EXPECT_TRUE(screen->areButtonsHidden());
        run(1500ms);
        EXPECT_EQ(screen->controlBarState(), State::hidden);
        pointAt(away + QPoint(40, 40));
        run(500ms);
        expectBarUp();
    }
}

// The words under a round control act as the control does when clicked, with the bar up and with it hidden.
TEST_P(ControlBar, AClickOnAControlsWordsActsAsTheControl)
{
    for (const auto &control : controls) {
        SCOPED_TRACE(control.name);
        expectAction();
        pointAt(control.words);
        click(control.words);
        EXPECT_TRUE(control.acted()) << "with the bar up";
        closeQuestions();
        waitForTheBarToHide();
        expectAction();
        pointAt(control.words);
        click(control.words);
        EXPECT_TRUE(control.acted()) << "with the bar hidden";
        closeQuestions();
        run(500ms);
        expectBarUp();
    }
}

// The keyboard's mark on each control of the bar is as plain as End Call's ring: as many pixels of the ring's colour
// as on End Call, whatever the control shows.
TEST_P(ControlBar, EveryControlsFocusMarkIsARing)
{
    QApplication::setActiveWindow(root->window());
    const QColor ring = UIColor::brandAccessible();
    const auto ringPixels = [&](QAbstractButton *button) {
        button->setFocus(Qt::TabFocusReason);
        settle();
        const QImage shot = button->grab().toImage();
        int count = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QColor at = shot.pixelColor(x, y);
                count += std::abs(at.red() - ring.red()) + std::abs(at.green() - ring.green())
                             + std::abs(at.blue() - ring.blue())
                         < 60;
            }
        return count;
    };
    const int endCall = ringPixels(screen->endCallButton);
    ASSERT_GT(endCall, 100);
    for (QAbstractButton *button :
         std::initializer_list<QAbstractButton *>{screen->toggleAudioButton, screen->toggleVideoButton,
                                                  screen->flipCameraButton, screen->playTogetherButton}) {
        // A control that cannot act (Flip Camera with one camera) takes no focus.
        if (!button->isEnabled())
            continue;
        EXPECT_GE(ringPixels(button), endCall * 8 / 10) << button->toolTip().toStdString();
    }
    root->setFocus();
}

INSTANTIATE_TEST_SUITE_P(FontScales, ControlBar, ::testing::Values(1.0, 2.0));
