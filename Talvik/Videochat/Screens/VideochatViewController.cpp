/*
 * Runs the in-call screen: it joins the videos, control bar, recording views and play-together
 * helper to the call's delegate, session and notifications. The helpers are made in loadView() and
 * reached through it; `transfer` must be set before the view loads, since viewDidLoad() reads it
 * unchecked. Notifications and taps change the delegate and then the views, mostly through the
 * main queue. Bar movement is a small state machine over barState, with barPlace and recordPlace
 * as its targets. The ways a call ends meet in onCallEnded(), which leads through closingStep() to
 * closeCallFlow().
 */
#include "Talvik/Videochat/Screens/VideochatViewController.h"

#include "Core/Localization/Categories/Games.h"
#include "Core/Localization/Categories/Videochat.h"
#include "Core/Localization/LocalizedString.h"
#include "Core/Log/Log.h"
#include "Core/Model/User.h"
#include "Core/Module/Analytics/AnalyticsEvent.h"
#include "Core/Module/Banner/Banner.h"
#include "Core/Module/Defaults/Defaults.h"
#include "Core/Queue/MainQueue.h"
#include "Core/Store/User/StoreUser.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Core/Utility/Device.h"
#include "Platform/Foundation/Guarded.h"
#include "Platform/Services/ScreenSaverInhibitor.h"
#include "Platform/UI/UIAlertController.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UILayer.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UIView.h"
#include "Platform/UI/UIWindow.h"
#include "Talvik/App/Alert/UIAlertControllerExt.h"
#include "Talvik/App/AppFeatures.h"
#include "Talvik/App/Presentation/TopLevelPresentable.h"
#include "Talvik/UI/Button/Button.h"
#include "Talvik/UI/Gradient/BackgroundGradableView.h"
#include "Talvik/UI/Text/StyledLabel.h"
#include "Talvik/UI/Video/VideoFrameView.h"
#include "Talvik/Videochat/CallNotificationNames.h"
#include "Talvik/Videochat/OpenTokDelegate.h"
#include "Talvik/Videochat/OpenTokNotificationNames.h"
#include "Talvik/Videochat/ProviderDelegate.h"
#include "Talvik/Videochat/Screens/VideochatControls.h"
#include "Talvik/Videochat/Screens/VideochatOutgoingViewController.h"
#include "Talvik/Videochat/Screens/VideochatPlayTogether.h"
#include "Talvik/Videochat/Screens/VideochatRecordingConsent.h"
#include "Talvik/Videochat/Screens/VideochatVideoViews.h"
#include "Talvik/Videochat/VideochatStatusTimer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <chrono>
#include <tuple>

using Platform::CaptureMediaType;

namespace {

constexpr int screenMargin = 16;

} // namespace

// The play-together model gets a function for the session instead of the session itself, because
// `transfer` may still be unset here and session() looks the call up anew at every use.
VideochatViewController::VideochatViewController()
    : delegate(OpenTokDelegate::current())
    , initialMicStatus(Platform::CaptureAuthorization::authorizationStatus(CaptureMediaType::audio))
    , playTogether(delegate, [this] { return session(); })
{
    watchPlayTogether();
}

// viewDidDisappear() clears both flags, so this takes effect when the screen is destroyed without
// having disappeared. Otherwise the event filter and the hold on the screen saver would be left
// behind.
VideochatViewController::~VideochatViewController()
{
    if (watchingWindow)
        qApp->removeEventFilter(this);
    if (idleTimerHeld)
        Platform::ScreenSaverInhibitor::shared().setIdleTimerDisabled(false);
}

// The session is looked up by chat ID each time and not kept, so it follows what the delegate
// holds. The result can be null, before the transfer is set or when the delegate has no session
// for the chat, and callers test for that.
std::shared_ptr<Platform::VideoSession> VideochatViewController::session() const
{
    if (!transfer || !transfer->videochat)
        return nullptr;
    return delegate->sessions.value(transfer->videochat->chatID);
}

bool VideochatViewController::enabledMicrophonePermission() const
{
    return authorizedPermission(CaptureMediaType::audio);
}

bool VideochatViewController::enabledCameraPermission() const
{
    return authorizedPermission(CaptureMediaType::video);
}

bool VideochatViewController::isLandscape() const
{
    const QWidget *root = viewIfLoaded();
    return root && root->width() > root->height();
}

QSize VideochatViewController::publisherViewSize() const
{
    return VideochatVideoViews::publisherViewSize(isLandscape());
}

QSize VideochatViewController::remoteVideoSize() const
{
    const QWidget *root = viewIfLoaded();
    return root ? VideochatVideoViews::remoteVideoSize(root->size()) : QSize();
}

void VideochatViewController::loadView()
{
    auto *root = new QWidget;
    root->setAutoFillBackground(true);
    UIViewExt::setBackgroundColor(root, Qt::black);

    // Back to front: the videos, the control bar, then what recording shows over them.
    videos = std::make_unique<VideochatVideoViews>(root, delegate);
    videos->moved = [this] { layoutVideos(); };
    greyView = videos->greyView;
    subscriberView = videos->subscriberView;
    remoteVideoView = videos->remoteVideoView;
    noVideoView = videos->noVideoView;
    profileImageView = videos->profileImageView;
    contactNameLabel = videos->contactNameLabel;
    publisherView = videos->publisherView;
    ownVideoView = videos->ownVideoView;

    // The members filled in below are plain copies of the helpers' pointers, for short access. The
    // widgets themselves belong to the root's widget tree.
    controls = std::make_unique<VideochatControls>(root);
    buttonViewForAnimation = controls->bar;
    buttonContainer = controls->buttonContainer;
    toggleAudioButton = controls->toggleAudioButton;
    toggleAudioLabel = controls->toggleAudioLabel;
    toggleVideoButton = controls->toggleVideoButton;
    toggleVideoLabel = controls->toggleVideoLabel;
    flipCameraButton = controls->flipCameraButton;
    flipCameraLabel = controls->flipCameraLabel;
    endCallButton = controls->endCallButton;
    endCallLabel = controls->endCallLabel;
    playTogetherButton = controls->playTogetherButton;
    playTogetherLabel = controls->playTogetherLabel;

    recording = std::make_unique<VideochatRecordingConsent>(root);
    recordButtonContainerView = recording->recordButtonContainerView;
    startRecordingButton = recording->startRecordingButton;
    waitingForConsentView = recording->waitingForConsentView;
    waitingForConsentLabel = recording->waitingForConsentLabel;
    recordingView = recording->recordingView;

    // Made after the controls, because it is handed the button and label copied from them above.
    games = std::make_unique<VideochatPlayTogether>(playTogether, playTogetherButton, playTogetherLabel);
    // In the call's window, where the person is looking.
    games->present = [this](const std::shared_ptr<UIViewController> &question) { presentOnTop(question, true); };

    connect(toggleAudioButton, &QPushButton::clicked, this, [this] { onTapMicToggle(); });
    connect(toggleVideoButton, &QPushButton::clicked, this, [this] { onTapVideoToggle(); });
    connect(flipCameraButton, &QPushButton::clicked, this, [this] { onTapSwitchCamera(); });
    connect(endCallButton, &QPushButton::clicked, this, [this] { onTapEndCall(); });
    connect(startRecordingButton, &QPushButton::clicked, this, [this] { onTapStartRecording(); });
    connect(playTogetherButton, &QPushButton::clicked, this, [this] { onTapPlayTogether(); });

    setView(root);
}

// The order matters: the microphone and own camera are brought into a known state first, then the
// remote video and contact, and notifications are registered once the views they change are ready.
void VideochatViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    if (auto *navigation = navigationController())
        navigation->setNavigationBarHidden(true);

    // An incoming call answered without the microphone starts muted.
    if (transfer->isIncoming && !enabledMicrophonePermission())
        muteForMissingMicrophone();
    // An incoming call starts with the own camera off. It is switched on once the session is
    // connecting or connected, or the other side's stream arrives. A placed call takes over its
    // camera setting at once.
    if (delegate->publisher()) {
        if (transfer->isIncoming)
            disablePublisherVideoViews();
        else
            setupPublisherVideoViews();
    } else {
        setVideoButtonImage(false);
        publisherView->hide();
    }
    safeAddSubscriberView();

    videos->showContact(transfer->user);

    const auto subscriber = delegate->subscriber;
    const auto stream = subscriber ? subscriber->stream() : nullptr;
    videos->showRemoteVideo(stream && stream->hasVideo);

    startRecordingButton->setVisible(recordingAllowed());
    updateFlipCamera();
    // Cameras can come and go during the call, so the flip control is worked out again at each
    // change.
    if (const auto source = delegate->publisher())
        source->setCamerasChanged(Platform::guarded(weak_from_this(), [this] { updateFlipCamera(); }));
    handlePlayTogetherEnabledGames();

    // Registered before the screen appears, so that a call ending in between is noticed.
    // viewDidAppear() registers again, because viewDidDisappear() takes the handlers away.
    registerForNotifications();

    // The loop goes by reference, so that the entry in the provider's own list is marked and not a
    // copy.
    if (transfer->videochat)
        for (auto &chat : ProviderDelegate::shared().chats)
            if (chat.videochat.chatID == transfer->videochat->chatID) {
                chat.markAnswered();
                break;
            }
    refreshFrames();
}

// Recording takes both the stored permission and a contact with the grandma role; without a known
// user the answer is no. It is asked again whenever the Record button may come back, since the
// stored value can differ by then.
bool VideochatViewController::recordingAllowed() const
{
    const auto &user = transfer ? transfer->user : nullptr;
    return Defaults::canRecordVideochat() && user && user->role() == UserRole::grandma;
}

void VideochatViewController::disablePublisherVideoViews()
{
    publisherView->hide();
    delegate->setVideoEnabled(false);
    setVideoButtonImage(false);
}

// Keeps three things in step: the own video view, the delegate's sending and the button's picture.
// Without camera access they all go off, and the transfer's wish is not looked at.
void VideochatViewController::setupPublisherVideoViews()
{
    if (!enabledCameraPermission()) {
        disablePublisherVideoViews();
        return;
    }
    // What the person switched off stays off, whatever the call does.
    const bool on = transfer->isVideoEnabled && !personSwitchedVideoOff;
    publisherView->setVisible(on);
    delegate->setVideoEnabled(on);
    setVideoButtonImage(on);
}

// This is where the camera of an incoming call normally comes on, after viewDidLoad() has left it
// off. With no session nothing is decided here, and the stream notifications do it later.
void VideochatViewController::viewWillAppear(bool animated)
{
    UIViewController::viewWillAppear(animated);
    setAudioButtonImage();
    const auto current = session();
    if (!current)
        return;
    switch (current->connectionStatus()) {
    case Platform::VideoConnectionStatus::failed:
        // The call is over already: the screens close as soon as they have come.
        MainQueue::async(Platform::guarded(weak_from_this(), [this] { closeCallFlow(false); }));
        return;
    case Platform::VideoConnectionStatus::connected:
    case Platform::VideoConnectionStatus::connecting:
        if (transfer->isIncoming)
            setupPublisherVideoViews();
        return;
    default:
        return;
    }
}

void VideochatViewController::viewDidAppear(bool animated)
{
    UIViewController::viewDidAppear(animated);
    layoutVideos();
    // Set together with the hold on the idle timer, so that the destructor knows whether there is
    // one to give back.
    idleTimerHeld = true;
    Platform::ScreenSaverInhibitor::shared().setReason(LocalizedString::Videochat::title());
    Platform::ScreenSaverInhibitor::shared().setIdleTimerDisabled(true);
    registerForNotifications();
    // A window gives its keyboard focus to its first control, here a button of the bar, which stays while the
    // keyboard is on it: the screen itself takes the focus until the person moves it there.
    if (const QWidget *focused = view()->window()->focusWidget();
        !focused || buttonContainer->isAncestorOf(focused) || !view()->isAncestorOf(focused))
        view()->setFocus(Qt::OtherFocusReason);
    // The bar is up when the screen comes and slides away after five seconds, unless the pointer
    // or the keyboard is on it by then.
    hideButtons(5000);
    watchWindow(true);
    videos->setWatching(true);
}

void VideochatViewController::viewDidDisappear(bool animated)
{
    UIViewController::viewDidDisappear(animated);
    // Cleared here so that the destructor does not release the idle timer a second time.
    idleTimerHeld = false;
    Platform::ScreenSaverInhibitor::shared().setIdleTimerDisabled(false);
    TopLevelPresentable::destroySafeWindow(*this);
    unregisterForNotifications();
    Device::setPortraitOrientation();
    // The next call does not start muted.
    if (!delegate->isAudioEnabled())
        delegate->setAudioEnabled(true);
    remoteVideoView->hide();
    watchWindow(false);
    videos->setWatching(false);
}

void VideochatViewController::viewDidLayoutSubviews()
{
    UIViewController::viewDidLayoutSubviews();
    layoutVideos();
}

// The bar goes first, because it sets recordPlace, from which the own video's top is worked out.
// The banner is placed before showOpenArea(), which reads its geometry.
void VideochatViewController::layoutVideos()
{
    QWidget *root = viewIfLoaded();
    if (!root)
        return;
    const QRect bounds = root->rect();
    placeButtonBar();
    // The own video starts below the Record button.
    videos->layout(bounds, std::max(recordPlace.bottom(), screenMargin) + screenMargin);
    recording->placeBanner(bounds);
    showOpenArea();
}

// Tells the desktop window which part of it may be covered. The calculation uses the height of the
// bar and not its position, so a hidden bar still counts. In a view 600 high with 72 taken at the
// top and a bar of 100, the area runs from 72 to 500.
void VideochatViewController::showOpenArea()
{
    UIWindow *shown = window();
    QWidget *root = viewIfLoaded();
    if (!shown || !shown->isDesktopWindow() || !root)
        return;
    // Between what the top shows (Record, the consent banner) and the bar, wherever the bar is now: it comes back
    // at the next move.
    const int top = recording->topControlsBottom(root->rect());
    const int bottom = root->height() - buttonViewForAnimation->height();
    const QRect open(root->mapTo(root->window(), QPoint(0, top)), QSize(root->width(), std::max(0, bottom - top)));
    shown->setCoverableArea(open);
}

// Brings the bar and the Record button to where barState wants them. At rest they are put there
// directly; during a slide the running animation owns their geometry, and setting it here as well
// would be overwritten by its next frame.
void VideochatViewController::placeButtonBar()
{
    QWidget *root = viewIfLoaded();
    if (!root)
        return;
    if (barState == ControlBarState::slidingIn || barState == ControlBarState::slidingOut) {
        // A slide under way goes on; when the bar's place has changed (the window's size, the controls' captions), it
        // goes on to the new place in the time it has left, instead of jumping there while its frames go elsewhere.
        const bool hide = barState == ControlBarState::slidingOut;
        if (placesFor(hide) != std::pair(barPlace, recordPlace)) {
            // A half-second slide with 200 ms left is replaced by one of 0.2 seconds to the new
            // place. If its end has passed already, the time left is zero and not negative.
            const auto left =
                std::max(slideEnd - Platform::DateFormatEnvironment::monotonic(), std::chrono::milliseconds::zero());
            slideButtonBar(hide, double(left.count()) / 1000);
        }
        return;
    }
    controls->place(root->rect(), areButtonsHidden());
    recording->placeButton(root->rect(), areButtonsHidden());
    // Remembered as the places at rest. placeButtonBar() compares against them once a slide is
    // under way, and layoutVideos() reads recordPlace.
    barPlace = buttonViewForAnimation->geometry();
    recordPlace = recordButtonContainerView->geometry();
    showOpenArea();
}

void VideochatViewController::refreshFrames()
{
    if (isViewLoaded())
        videos->refreshFrames();
}

// Installed on the application while the screen is watched, so it sees the events of other windows
// too; inScreen narrows them to this view and its children. Events are passed on except in two
// cases: a click already carried out on a moving or hidden control, and an Escape that took the
// keyboard off the bar.
bool VideochatViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watchingWindow && isViewLoaded()) {
        const auto type = event->type();
        if (type == QEvent::MouseMove || type == QEvent::MouseButtonPress || type == QEvent::FocusIn) {
            auto *widget = qobject_cast<QWidget *>(watched);
            QWidget *root = viewIfLoaded();
            const bool inScreen = widget && (widget == root || root->isAncestorOf(widget));
            // A click where a control sits or is sliding to acts on it as it brings the bar back: the person aimed
            // at it.
            if (inScreen && type == QEvent::MouseButtonPress && clickHiddenControl(*widget, *event))
                return true;
            // Tabbing into the hidden bar brings it back too.
            if (inScreen && (type != QEvent::FocusIn || buttonContainer->isAncestorOf(widget)))
                onTapScreen();
            // A click on the picture takes the keyboard off the bar.
            if (inScreen && type == QEvent::MouseButtonPress && widget != buttonViewForAnimation
                && !buttonViewForAnimation->isAncestorOf(widget))
                releaseKeyboardFromBar();
        } else if (type == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            // So does Escape on a control of the bar.
            auto *widget = qobject_cast<QWidget *>(watched);
            // Escape is swallowed just when it took the focus away, so at other times it keeps its
            // usual meaning.
            if (widget && buttonContainer->isAncestorOf(widget) && releaseKeyboardFromBar())
                return true;
        }
    }
    return UIViewController::eventFilter(watched, event);
}

void VideochatViewController::watchWindow(bool watching)
{
    // A repeated call must stop here. A second "on" would store this screen's own close handler in
    // windowCloseBefore, and the handler that was there before could no longer be put back.
    if (watching == watchingWindow)
        return;
    watchingWindow = watching;
    if (watching)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
    UIWindow *shown = window();
    if (!shown || !shown->isDesktopWindow())
        return;
    if (watching) {
        windowCloseBefore = shown->shouldClose;
        // Closing the call's window is ending the call, with its confirmation.
        shown->shouldClose = [weak = std::weak_ptr<UIViewController>(weak_from_this())]() {
            const auto alive = weak.lock();
            auto *screen = static_cast<VideochatViewController *>(alive.get());
            // A call that has ended already leaves nothing to confirm: its window simply closes.
            if (!screen || screen->callEnded)
                return true;
            screen->onTapEndCall();
            return false;
        };
    } else {
        shown->shouldClose = windowCloseBefore;
        windowCloseBefore = nullptr;
    }
}

// Controls.

void VideochatViewController::onTapMicToggle()
{
    // Without access the toggle only explains; the microphone stays as it is.
    if (!enabledMicrophonePermission()) {
        presentPermissionAlert(CaptureMediaType::audio, CallDirection::inbound, weak_from_this());
        return;
    }
    // The new state is the opposite of what the delegate has now, and the button shows this value
    // directly instead of asking the delegate again.
    const bool enabled = !delegate->isAudioEnabled();
    setMicrophone(enabled);
    // From now on the repeated microphone check leaves the microphone as the person set it, and
    // ends itself at its next run.
    personToggledAudio = true;
    log(AnalyticsEvent::videochatMicrophoneToggle(enabled));
    setAudioButtonImage(enabled);
}

// The call system speaks of muted and not of on, hence the inverted value: switching the
// microphone on asks for setMuted(chatID, false). When there is no call, or the call system
// reports that it did not take the request, the delegate is set directly.
void VideochatViewController::setMicrophone(bool on)
{
    // Through the call system, so that its window's Mute shows the same.
    if (!transfer || !transfer->videochat || !ProviderDelegate::shared().setMuted(transfer->videochat->chatID, !on))
        delegate->setAudioEnabled(on);
}

void VideochatViewController::onTapVideoToggle()
{
    if (!enabledCameraPermission()) {
        presentPermissionAlert(CaptureMediaType::video, CallDirection::inbound, weak_from_this());
        return;
    }
    const bool enabled = delegate->toggleVideo();
    // Remembered apart from the delegate's state, because the call itself also switches the video
    // off and on. setupPublisherVideoViews() and subscriberDidConnectToStream() read it so that a
    // later stream event does not turn the camera back on.
    personSwitchedVideoOff = !enabled;
    log(AnalyticsEvent::videochatVideoToggle(enabled));
    setVideoButtonImage(enabled);
    publisherView->setVisible(enabled);
}

void VideochatViewController::onTapSwitchCamera()
{
    log(AnalyticsEvent::videochatCameraRotate());
    if (enabledCameraPermission())
        delegate->switchCameraFeed();
    else
        presentPermissionAlert(CaptureMediaType::video, CallDirection::inbound, weak_from_this());
}

// Carries out a left click aimed at a control while the bar is hidden or moving, and says whether
// it did. Two candidates are compared: the enabled control now drawn under the pointer, and the
// control that sits at this spot when the bar is up. With the bar fully shown it steps aside, and
// the button handles the press itself.
bool VideochatViewController::clickHiddenControl(QWidget &pressed, QEvent &event)
{
    auto *mouse = dynamic_cast<QMouseEvent *>(&event);
    QWidget *root = viewIfLoaded();
    if (barState == ControlBarState::shown || !mouse || mouse->button() != Qt::LeftButton || !root)
        return false;
    // The control drawn under the pointer, on the moving bar; a press on it would miss its release as the bar
    // moves on.
    QAbstractButton *underPointer = controls->controlOf(&pressed);
    if (underPointer && !underPointer->isEnabled())
        underPointer = nullptr;
    // The control whose place this is when the bar is up.
    QAbstractButton *placed =
        controls->controlAt(root->mapFromGlobal(mouse->globalPosition().toPoint()), root->height());
    // Coming in, the person aims at where the control arrives; going out, at the control they still see.
    QAbstractButton *control = barState == ControlBarState::slidingOut ? (underPointer ? underPointer : placed)
                                                                       : (placed ? placed : underPointer);
    if (!control)
        return false;
    animateButtons();
    // click() runs the control's usual clicked handler. The true returned here makes eventFilter()
    // swallow the press, so that the widget under the pointer does not act on it as well.
    control->click();
    return true;
}

void VideochatViewController::updateFlipCamera()
{
    const auto source = delegate->publisher();
    // Flipping needs at least two cameras; without a publisher the control is hidden too.
    controls->showFlips(source && source->cameraCount() > 1);
}

void VideochatViewController::onTapScreen()
{
    animateButtons();
}

void VideochatViewController::animateButtons()
{
    // Mouse moves arrive here in great number. While the bar is up they end at this test, and they
    // do not restart the five seconds either: hideButtons() runs after the bar has been brought
    // back, and looks at the pointer when the time is over.
    if (!areButtonsHidden() || !isViewLoaded())
        return;
    slideButtonBar(false, 0.5);
    hideButtons(5000);
}

// Starts a slide from wherever the bar and the Record button stand. The state, the end time and
// the target places are all written before the animation begins, because placeButtonBar() reads
// them when a layout comes in the middle of the slide.
void VideochatViewController::slideButtonBar(bool hide, double seconds)
{
    barState = hide ? ControlBarState::slidingOut : ControlBarState::slidingIn;
    // Kept in whole milliseconds, 0.5 seconds becoming 500, on the monotonic clock, so that
    // setting the computer's time does not change how long the slide still has.
    slideEnd = Platform::DateFormatEnvironment::monotonic() + std::chrono::milliseconds(qint64(seconds * 1000));
    // Moved from where they stand to where the bar's state puts them: a slide under way gives way.
    std::tie(barPlace, recordPlace) = placesFor(hide);
    QWidget *bar = buttonViewForAnimation;
    QWidget *record = recordButtonContainerView;
    UIViewAnimation::animate(
        seconds,
        [bar, record, barTo = barPlace, recordTo = recordPlace](UIAnimator &animator) {
            animator.setFrame(bar, barTo);
            animator.setFrame(record, recordTo);
        },
        Platform::guarded(weak_from_this(),
                          // A slide that another took over ends unfinished and leaves the state to that one.
                          [this, hide](bool finished) {
                              if (finished)
                                  barState = hide ? ControlBarState::hidden : ControlBarState::shown;
                          }),
        0, UIViewAnimationOption::curveEaseInOut);
}

// Finds the places by really moving both widgets and then putting them back. Without the way back
// the slide would start from its own target and show no movement.
std::pair<QRect, QRect> VideochatViewController::placesFor(bool hide)
{
    QWidget *root = viewIfLoaded();
    QWidget *bar = buttonViewForAnimation;
    QWidget *record = recordButtonContainerView;
    const QRect barNow = bar->geometry(), recordNow = record->geometry();
    controls->place(root->rect(), hide);
    recording->placeButton(root->rect(), hide);
    // The pair holds copies of the two rectangles, so restoring the widgets below does not change
    // the result.
    const std::pair places(bar->geometry(), record->geometry());
    bar->setGeometry(barNow);
    record->setGeometry(recordNow);
    return places;
}

// Moves the focus from a control of the bar to the screen itself and says whether there was
// anything to move. A bar that is up also gets a fresh five seconds, since one holding the
// keyboard would otherwise have stayed.
bool VideochatViewController::releaseKeyboardFromBar()
{
    QWidget *root = viewIfLoaded();
    const QWidget *focused = root ? root->window()->focusWidget() : nullptr;
    if (!focused || !buttonContainer->isAncestorOf(focused))
        return false;
    root->setFocus(Qt::OtherFocusReason);
    // The bar then goes as it does after a click.
    if (!areButtonsHidden())
        hideButtons(5000);
    return true;
}

bool VideochatViewController::keyboardOnBar() const
{
    // A window that is not active has no keyboard: its focus waits there for the person's return.
    const QWidget *root = viewIfLoaded();
    const QWidget *focused = root ? root->window()->focusWidget() : nullptr;
    return focused && root->window()->isActiveWindow() && buttonContainer->isAncestorOf(focused);
}

void VideochatViewController::hideButtons(int afterMilliseconds)
{
    // There is one timer at a time: a new request cancels the old one, so the countdown starts
    // again from the latest call.
    if (hideTimer)
        hideTimer->cancel();
    hideTimer = Platform::DateFormatEnvironment::singleShot(std::chrono::milliseconds(afterMilliseconds), this, [this] {
        // Cleared first, because hideButtons() may store a new timer here further down; clearing
        // at the end would drop that one.
        hideTimer.reset();
        if (areButtonsHidden() || !isViewLoaded())
            return;
        // The bar stays while the keyboard is on one of its controls, or the pointer over it.
        const bool pointerOnBar =
            buttonViewForAnimation->underMouse()
            || buttonViewForAnimation->rect().contains(buttonViewForAnimation->mapFromGlobal(QCursor::pos()));
        if (keyboardOnBar() || (pointerOnBar && buttonViewForAnimation->isVisible())) {
            // The bar is in use, so the check is put off for another five seconds instead of being
            // given up.
            hideButtons(5000);
            return;
        }
        slideButtonBar(true, 1.5);
    });
}

// Without a value it shows what the delegate has now. Callers that have just decided on a state
// pass it in.
void VideochatViewController::setAudioButtonImage(std::optional<bool> enabled)
{
    controls->showAudio(enabled.value_or(delegate->isAudioEnabled()));
}

void VideochatViewController::setVideoButtonImage(bool enabled)
{
    controls->showVideo(enabled);
}

void VideochatViewController::safeAddSubscriberView()
{
    if (delegate->subscriber)
        addSubscriber();
}

void VideochatViewController::addSubscriber()
{
    UIViewExt::setBackgroundColor(subscriberView, Qt::black);
    // viewDidDisappear() hides the remote picture, so it is shown again before the layout and the
    // first refresh.
    remoteVideoView->show();
    layoutVideos();
    refreshFrames();
}

// Notifications.

void VideochatViewController::registerForNotifications()
{
    using Session = std::shared_ptr<Platform::VideoSession>;
    registerFor(NotificationNameExt::openTokSessionDidDisconnect(),
                [this](const Session &session) { sessionDidDisconnect(session); });
    registerFor(NotificationNameExt::openTokSessionConnectionDestroyed(),
                [this](const Session &session) { sessionConnectionDestroyed(session); });
    registerFor(NotificationNameExt::openTokSubsciberDidConnectToStream(),
                [this](const std::shared_ptr<Platform::VideoSubscriber> &s) { subscriberDidConnectToStream(s); });
    registerFor(NotificationNameExt::opentokSubscriberVideoEnabled(), [this]() { subscriberVideoEnabled(); });
    registerFor(NotificationNameExt::opentokSubscriberVideoDisabled(), [this]() { subscriberVideoDisabled(); });
    registerFor(NotificationNameExt::openTokSessionStreamCreated(),
                [this](const OpenTokSessionStreamCreatedNotification &created) { sessionStreamCreated(created); });
    registerFor(NotificationNameExt::opentokPublisherAudioToggle(), [this]() { handleAudioToggle(); });
    registerFor(NotificationNameExt::opentokSubscriberVideoDisableWarning(),
                [this]() { subscriberVideoDisabledWarning(); });
    registerFor(NotificationNameExt::videochatEnd(),
                [this](const ProviderDelegate::Chat &chat) { videochatEnd(chat); });
    registerFor(NotificationNameExt::videochatAnsweredError(), [this] { videochatAnsweredError(); });
    registerFor(NotificationNameExt::openTokSessionReceivedSignal(),
                [this](const ArchiveStatus &status) { sessionReceivedSignal(status); });
    playTogether.registerForNotifications();
}

// The names here mirror those in registerForNotifications(). One added there needs its entry here
// too, or its handler stays registered after the screen has disappeared.
void VideochatViewController::unregisterForNotifications()
{
    for (const auto &name :
         {NotificationNameExt::openTokSessionDidDisconnect().name,
          NotificationNameExt::openTokSessionConnectionDestroyed().name,
          NotificationNameExt::openTokSubsciberDidConnectToStream().name,
          NotificationNameExt::opentokSubscriberVideoEnabled().name,
          NotificationNameExt::opentokSubscriberVideoDisabled().name,
          NotificationNameExt::openTokSessionStreamCreated().name,
          NotificationNameExt::opentokPublisherAudioToggle().name,
          NotificationNameExt::opentokSubscriberVideoDisableWarning().name, NotificationNameExt::videochatEnd().name,
          NotificationNameExt::videochatAnsweredError().name, NotificationNameExt::openTokSessionReceivedSignal().name})
        unregisterFrom(name);
    playTogether.unregisterForNotifications();
}

// Sessions are compared by their ID and not by pointer. A missing session on either side counts as
// no match, so a notice about another call does not end this one.
bool VideochatViewController::isThisSession(const std::shared_ptr<Platform::VideoSession> &posted) const
{
    const auto own = session();
    return posted && own && posted->sessionId() == own->sessionId();
}

void VideochatViewController::subscriberDidConnectToStream(const std::shared_ptr<Platform::VideoSubscriber> &subscriber)
{
    // The view changes are queued for the main thread, and the copied pointer keeps the subscriber
    // alive until they run.
    MainQueue::async(Platform::guarded(weak_from_this(), [this, subscriber] {
        safeAddSubscriberView();
        if (transfer->isIncoming) {
            // For an incoming call the arriving stream is a further point at which the own camera
            // comes on, given access and unless the person switched it off. A placed call keeps
            // the camera state it has.
            const bool camera = enabledCameraPermission();
            const bool on = camera && !personSwitchedVideoOff;
            publisherView->setVisible(on);
            delegate->setVideoEnabled(on);
            setVideoButtonImage(delegate->isVideoEnabled());
        }
        const auto stream = subscriber ? subscriber->stream() : nullptr;
        videos->showRemoteVideo(stream && stream->hasVideo);
        setAudioButtonImage();
    }));
}

void VideochatViewController::subscriberVideoEnabled()
{
    MainQueue::async(Platform::guarded(weak_from_this(), [this] {
        videos->showRemoteVideo(true);
        // In a placed call the own camera and microphone were set up when the screen loaded, and a
        // change on the other side does not touch them.
        if (!transfer->isIncoming)
            return;
        setupPublisherVideoViews();
        if (!enabledMicrophonePermission())
            muteForMissingMicrophone();
        else
            switchOnMicrophoneIfUsable();
    }));
}

// Mutes the call and shows it on the button, then starts the check that undoes this. It can be
// called repeatedly, as viewDidLoad() and subscriberVideoEnabled() both do; the existing timer is
// kept.
void VideochatViewController::muteForMissingMicrophone()
{
    setAudioButtonImage(false);
    setMicrophone(false);
    if (microphoneCheck)
        return;
    // A microphone can become usable during the call (another program lets it go, one is plugged in, access is
    // granted): the call hears it from then on, unless the person has chosen by then.
    microphoneCheck = Platform::DateFormatEnvironment::repeating(std::chrono::seconds(2), this,
                                                                 [this] { switchOnMicrophoneIfUsable(); });
}

// A running microphoneCheck also serves as the sign that this screen did the muting; without it
// nothing is changed. While access is missing the check goes on. Once it is there the microphone
// goes on and the check stops. When the person has used the toggle or the call has ended, the
// check stops and the microphone stays as it is.
void VideochatViewController::switchOnMicrophoneIfUsable()
{
    if (!microphoneCheck)
        return;
    if (!personToggledAudio && !callEnded) {
        if (!enabledMicrophonePermission())
            return;
        setAudioButtonImage(true);
        setMicrophone(true);
    }
    microphoneCheck->cancel();
    microphoneCheck.reset();
}

void VideochatViewController::subscriberVideoDisabled()
{
    MainQueue::async(Platform::guarded(weak_from_this(), [this] { videos->showRemoteVideo(false); }));
}

void VideochatViewController::sessionStreamCreated(const OpenTokSessionStreamCreatedNotification &notification)
{
    // Acts for a placed call whose own session reports the new stream. A notice without a session
    // or stream, or from another session, is dropped.
    const auto *created = &notification;
    const auto own = session();
    if (!created->session || !created->stream || !own || created->session->sessionId() != own->sessionId())
        return;
    // An answered incoming call's streams are subscribed by call control; a stream of a session that is not
    // connected yet cannot be, and one the delegate plays already is not subscribed twice.
    if (transfer->isIncoming || !transfer->videochat)
        return;
    if (own->connectionStatus() != Platform::VideoConnectionStatus::connected)
        return;
    if (const auto playing = delegate->subscriber ? delegate->subscriber->stream() : nullptr;
        playing && playing->streamId == created->stream->streamId)
        return;
    delegate->subscribe(created->stream, *transfer->videochat);
}

void VideochatViewController::handleAudioToggle()
{
    MainQueue::async(Platform::guarded(weak_from_this(), [this] { setAudioButtonImage(); }));
}

void VideochatViewController::subscriberVideoDisabledWarning()
{
    MainQueue::async(Platform::guarded(weak_from_this(), [this] {
        (new Banner(LocalizedString::Videochat::poorNetworkWarning(), UIColor::bannerRed()))->present(this, 5);
    }));
}

void VideochatViewController::sessionDidDisconnect(const std::shared_ptr<Platform::VideoSession> &session)
{
    if (!isThisSession(session))
        return;
    // A session lost on its own ends the call in call control too, so no call is left behind the closed screen.
    if (transfer->videochat)
        delegate->disconnect(*transfer->videochat);
    onCallEnded();
}

void VideochatViewController::sessionConnectionDestroyed(const std::shared_ptr<Platform::VideoSession> &session)
{
    if (!isThisSession(session))
        return;
    if (transfer->videochat)
        delegate->disconnect(*transfer->videochat);
    onCallEnded();
}

// Call control reports ends of any chat, so the chat ID is compared first. The delegate is
// disconnected before onCallEnded() starts closing the screen.
void VideochatViewController::videochatEnd(const ProviderDelegate::Chat &chat)
{
    if (!transfer->videochat || chat.videochat.chatID != transfer->videochat->chatID)
        return;
    log(AnalyticsEvent::videochatEnd());
    delegate->disconnect(*transfer->videochat);
    onCallEnded();
}

void VideochatViewController::videochatAnsweredError()
{
    MainQueue::async(Platform::guarded(weak_from_this(), [this] {
        (new Banner(LocalizedString::Videochat::Error::answer(), UIColor::bannerRed()))->present(this, 5);
    }));
}

void VideochatViewController::sessionReceivedSignal(ArchiveStatus status)
{
    MainQueue::async(Platform::guarded(weak_from_this(), [this, status] {
        // The recording views change first, then the screen adds what is its own: the banner, the
        // alert and the note that an archive exists. The layout comes last, because the views just
        // shown or hidden alter the open area.
        recording->show(status);
        switch (status) {
        case ArchiveStatus::pending:
            Log::info(QStringLiteral("Archive status: Pending"));
            break;
        case ArchiveStatus::requested:
            Log::info(QStringLiteral("Archive status: Requested"));
            break;
        case ArchiveStatus::started:
            Log::info(QStringLiteral("Archive status: Started"));
            (new Banner(LocalizedString::Videochat::Archive::callNowBeingRecorded(), UIColor::bannerBlue()))
                ->present(this, 5);
            // Read by onCallEnded(), which then tells the person where the recording goes before
            // the screens close.
            isArchiving = true;
            break;
        case ArchiveStatus::rejected:
            Log::info(QStringLiteral("Archive status: Rejected"));
            showRecordingDeclinedAlert();
            break;
        }
        layoutVideos();
    }));
}

// Recording and the end of the call.

void VideochatViewController::onTapStartRecording()
{
    log(AnalyticsEvent::videochatStartRecording());
    // The banner is up before the request is sent. The callback below handles a failed request and
    // brings the button back; the other side's answer comes separately, through
    // sessionReceivedSignal().
    recording->waitForConsent();
    layoutVideos();
    delegate->startArchive(transfer->videochat,
                           Platform::guarded(weak_from_this(), [this](const Platform::RequestError &) {
                               recording->stopWaiting(recordingAllowed());
                           }));
}

// Follows the chain of presented screens to its end, so that a question lies above any that is
// already open. With nothing presented, this screen presents it itself.
void VideochatViewController::presentOnTop(const std::shared_ptr<UIViewController> &controller, bool animated)
{
    UIViewController *top = this;
    while (const auto above = top->presentedViewController())
        top = above.get();
    top->present(controller, animated);
}

void VideochatViewController::onTapEndCall()
{
    // Once the call has ended there is nothing left to hang up; its screens are on their way out.
    if (callEnded)
        return;
    // A second press or close while the question is up brings no second one.
    for (auto above = presentedViewController(); above; above = above->presentedViewController())
        if (above == endConfirmation.lock())
            return;
    auto alert =
        std::make_shared<UIAlertController>(LocalizedString::Videochat::callEnd(),
                                            LocalizedString::Videochat::callEndText(), UIAlertController::Style::alert);
    alert->addAction(UIAlertAction::make(LocalizedString::Videochat::callEnd(), UIAlertAction::Style::destructive,
                                         Platform::guarded(weak_from_this(), [this](UIAlertAction &) {
                                             log(AnalyticsEvent::videochatEnd());
                                             // The reason is set before the delegate is told to
                                             // disconnect, so that whatever handles the
                                             // disconnection finds it in place.
                                             ProviderDelegate::shared().endCallReason = VideochatEndReason::hangup;
                                             if (transfer->videochat)
                                                 delegate->disconnect(*transfer->videochat);
                                             onCallEnded();
                                             VideochatStatusTimer::current().invalidateTimerIfValid();
                                         })));
    alert->addAction(UIAlertAction::make(LocalizedString::Videochat::endCallCancel(), UIAlertAction::Style::cancel));
    // Held weakly, so an alert that has gone is not kept alive. The test above then compares with
    // null, which no screen in the chain equals.
    endConfirmation = alert;
    presentOnTop(alert, true);
}

// Can run more than once for one call, for example when the person hangs up and the session then
// reports its loss. The later steps allow for that: the dialog is shown once, the feedback step
// has its own flag, and closeCallFlow() stops at a flow already being dismissed.
void VideochatViewController::onCallEnded()
{
    callEnded = true;
    // Nothing of playing together outlives the call: its questions close and the room check stops.
    games->closeQuestions();
    playTogether.callEnded();
    if (isArchiving) {
        delegate->isRecording = false;
        if (!isPresentingCTMDialog)
            MainQueue::async(Platform::guarded(weak_from_this(), [this] {
                // Several ends of one call may have asked for it before it came.
                if (isPresentingCTMDialog)
                    return;
                // The screens close once the person has read where the recording goes.
                presentCTMDialog(Platform::guarded(weak_from_this(), [this] {
                    // Queued, so that the alert's action has returned before the screens beneath
                    // it are closed.
                    MainQueue::async(Platform::guarded(weak_from_this(), [this] { closingStep(); }));
                }));
            }));
        // With a recording, closing waits for the dialog: closingStep() runs from its OK action
        // and not from here.
        return;
    }
    MainQueue::async(Platform::guarded(weak_from_this(), [this] { closingStep(); }));
}

// Chooses between the feedback form and simply closing. With the prompt wanted on a placed call,
// the first run sets isSegueingForFeedback and unwinds; a second run finds the flag set and takes
// neither branch. An incoming call always goes to closeCallFlow().
void VideochatViewController::closingStep()
{
    TopLevelPresentable::destroySafeWindow(*this);
    // Only a screen that a placed call's outgoing flow handed over leads to the feedback form, and once: the unwind
    // closes that flow and asks the screen the call was placed from to open the form. Any other screen closes itself.
    const bool placed = transfer && !transfer->isIncoming;
    if (delegate->showFeedbackPrompt && placed && !isSegueingForFeedback) {
        isSegueingForFeedback = true;
        if (!VideochatOutgoingNavigationController::unwindFrom(*this)) {
            // The unwind found no flow to go back through. The flag is taken back and the screen
            // closes like any other.
            isSegueingForFeedback = false;
            closeCallFlow(true);
        }
    } else if (!isSegueingForFeedback) {
        closeCallFlow(true);
    }
    // The delegate outlives this screen, so what belonged to the finished call is cleared from it
    // for the next one.
    delegate->clearPlayTogetherManager();
    delegate->activeConnection.reset();
}

void VideochatViewController::closeCallFlow(bool animated)
{
    // The call's screens go, together with whatever they present, and never the screen they came over.
    UIViewController *flow = navigationController();
    if (!flow)
        flow = this;
    // Goes up to the outermost container, so that the dismissal takes the whole flow and not just
    // one screen inside it.
    flow = flow->rootAncestor();
    UIViewController *presenter = flow->presentingViewController();
    if (!presenter) {
        // A flow that is its desktop window's own root closes with that window.
        if (UIWindow *shown = flow->window();
            shown && shown->isDesktopWindow() && shown->rootViewController().get() == flow)
            shown->setHidden(true);
        return;
    }
    // A second request while the flow is already going would otherwise ask the presenter to
    // dismiss again.
    if (flow->isBeingDismissed())
        return;
    presenter->dismiss(animated);
}

void VideochatViewController::presentCTMDialog(std::function<void()> onCompletion)
{
    const auto user = Store::User::current();
    const QString message =
        LocalizedString::Videochat::Archive::archiveDestination(user ? user->email() : std::nullopt);
    auto alert = UIAlertControllerExt::make(std::nullopt, message, LocalizedString::ok(), false, std::nullopt, false,
                                            [onCompletion](UIAlertAction &) {
                                                if (onCompletion)
                                                    onCompletion();
                                            },
                                            {});
    // Nothing in the steps here resets it, so a further end of the same call does not bring the
    // dialog up a second time.
    isPresentingCTMDialog = true;
    presentOnTop(alert, false);
}

void VideochatViewController::showRecordingDeclinedAlert()
{
    const auto &user = transfer->user;
    const QString message =
        LocalizedString::Videochat::Archive::nameDeclinedRecording(user ? user->firstName() : std::nullopt);
    auto alert = std::make_shared<UIAlertController>(LocalizedString::Videochat::Archive::recordingDeclined(), message,
                                                     UIAlertController::Style::alert);
    alert->addAction(UIAlertAction::make(LocalizedString::ok().toUpper(), UIAlertAction::Style::defaultStyle,
                                         Platform::guarded(weak_from_this(), [this](UIAlertAction &) {
                                             // The Record button comes back on OK and not with the
                                             // rejection itself, which just removed the waiting
                                             // banner. The layout follows because the button takes
                                             // up room at the top again.
                                             startRecordingButton->setVisible(recordingAllowed());
                                             layoutVideos();
                                         })));
    // Over the call, in the call's own window, so the screen stays up beneath it.
    presentOnTop(alert, true);
}

// Playing together.

void VideochatViewController::watchPlayTogether()
{
    // The callbacks are held by playTogether, a member of this screen, so they capture a bare
    // `this`. They are set in the constructor, before loadView() has made `games`, which is why
    // those that need it test for it.
    playTogether.gamesChanged = [this] { handlePlayTogetherEnabledGames(); };
    playTogether.stateChanged = [this] {
        if (const auto state = playTogether.state(); state && games) {
            games->show(*state);
            // The state can change the caption and with it the size of the bar, so the bar is
            // placed again.
            placeButtonBar();
        }
    };
    playTogether.invited = [this](const Room &room) {
        if (games)
            games->askAbout(room);
    };
    playTogether.offerDeclined = [this] {
        (new Banner(LocalizedString::Games::invitationDeclined(), UIColor::redDanger()))->present(this, 3.0);
    };
    playTogether.openGame = [this](const Room &room, const QStringList &extra) { openGame(room, extra); };
}

QStringList VideochatViewController::mutualGames() const
{
    return playTogether.mutualGames();
}

void VideochatViewController::handlePlayTogetherEnabledGames()
{
    // The view test comes first, as `games` does not exist before the view is loaded. A change
    // reported that early is not lost: viewDidLoad() calls this method itself. An unchanged
    // availability skips the new layout.
    if (!isViewLoaded() || !games->updateAvailability())
        return;
    // The controls flow again around the one that came or went.
    controls->reflow();
    placeButtonBar();
}

bool VideochatViewController::isPlayTogetherPulsing() const
{
    return games && games->isPulsing();
}

void VideochatViewController::onTapPlayTogether()
{
    // The button can still be pressed while the screens are closing; a game offered then would
    // belong to no call.
    if (!callEnded)
        games->onTap();
}

void VideochatViewController::openGame(const Room &room, const QStringList &extra)
{
    // This local `games` is the app's games feature and hides the member of the same name. Where
    // the feature is absent, opening a game does nothing.
    const auto games = AppFeatures::shared().games;
    if (!games)
        return;
    const auto self = std::static_pointer_cast<VideochatViewController>(shared_from_this());
    // The game gets a weak pointer back to this screen, so an open game does not keep the call
    // screen alive.
    games->openGameInCall(GameInCallData{room, extra, std::weak_ptr<GameDashboardDelegate>(self)});
}

void VideochatViewController::handleDismiss()
{
    // After the end, onCallEnded() has already told the model that the call is over, so the
    // closing of the game's screen is not reported as well.
    if (!callEnded)
        playTogether.gameScreenClosed();
}
