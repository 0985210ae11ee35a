#pragma once

#include "Core/Module/Notification/Notifiable.h"
#include "Platform/Calls/CaptureAuthorization.h"
#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Platform/UI/UIViewController.h"
#include "Talvik/Games/GameURLUtil.h"
#include "Talvik/Videochat/PlayTogetherModel.h"
#include "Talvik/Videochat/ProviderDelegate.h"
#include "Talvik/Videochat/VideoCallable.h"
#include "Talvik/Videochat/Videochat.h"

#include <QRect>
#include <QSize>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

struct OpenTokSessionStreamCreatedNotification;
enum class ArchiveStatus;
class ActivityIndicatedImageView;
class BackgroundGradableView;
class Button;
class OpenTokDelegate;
class StyledLabel;
class UIButton;
class UILabel;
class VideochatControls;
class VideochatPlayTogether;
class VideochatRecordingConsent;
class VideochatVideoViews;
class VideoFrameView;

namespace Platform {
class VideoSession;
class VideoSubscriber;
} // namespace Platform

// The screen that is up while a video call runs: the other side's video large, the own camera small and movable,
// and the call controls, which step aside after a few seconds and come back at a mouse move or click. It is given
// its `transfer` before its view loads, by the call's navigation controller for an answered incoming call or by the
// outgoing call screen once the called person answers. In a window of the desktop's own, the window's close button
// is End Call with its confirmation.
//
// The screen lays out and wires the parts that show the call, each in its own file next to it: the videos, the
// control bar, recording with consent, and play together, whose protocol and state are the play-together model's.
class VideochatViewController : public UIViewController,
                                public virtual Notifiable,
                                public VideoCallable,
                                public GameDashboardDelegate {
    Q_OBJECT
public:
    VideochatViewController();
    ~VideochatViewController() override;

    // The video-session delegate of the call, held for as long as the screen lives.
    std::shared_ptr<OpenTokDelegate> delegate;
    std::optional<VideochatTransfer> transfer;
    // The call has been recorded: its end goes through the recording-destination dialog.
    bool isArchiving = false;
    // The recording-destination dialog has been shown; it is shown once.
    bool isPresentingCTMDialog = false;
    // The screen is leaving for the after-call feedback form.
    bool isSegueingForFeedback = false;
    // The microphone's access as it was when the screen was made.
    const Platform::CaptureAuthorizationStatus initialMicStatus;
    // Playing a game together during the call.
    PlayTogetherModel playTogether;

    // The views, made when the view loads by the parts that show them.
    UIButton *toggleAudioButton = nullptr;
    UIButton *toggleVideoButton = nullptr;
    UIButton *flipCameraButton = nullptr;
    QWidget *subscriberView = nullptr;
    QWidget *publisherView = nullptr;
    QWidget *recordingView = nullptr;
    ActivityIndicatedImageView *profileImageView = nullptr;
    UILabel *contactNameLabel = nullptr;
    QWidget *buttonContainer = nullptr;
    BackgroundGradableView *buttonViewForAnimation = nullptr;
    QWidget *noVideoView = nullptr;
    Button *startRecordingButton = nullptr;
    QWidget *recordButtonContainerView = nullptr;
    QWidget *waitingForConsentView = nullptr;
    UILabel *waitingForConsentLabel = nullptr;
    StyledLabel *flipCameraLabel = nullptr;
    StyledLabel *toggleVideoLabel = nullptr;
    StyledLabel *toggleAudioLabel = nullptr;
    StyledLabel *endCallLabel = nullptr;
    QWidget *greyView = nullptr;
    Button *endCallButton = nullptr;
    Button *playTogetherButton = nullptr;
    StyledLabel *playTogetherLabel = nullptr;
    // The pictures of the two videos.
    VideoFrameView *remoteVideoView = nullptr;
    VideoFrameView *ownVideoView = nullptr;

    bool enabledMicrophonePermission() const;
    bool enabledCameraPermission() const;
    // The window is wider than high.
    bool isLandscape() const;
    // 90 by 130 points, or 130 by 90 in a wide window.
    QSize publisherViewSize() const;
    // The other side's 4:3 picture: as wide as the screen, or as high in a wide window.
    QSize remoteVideoSize() const;
    // The control bar as the window shows it; each state can follow any other.
    enum class ControlBarState { hidden, slidingIn, shown, slidingOut };
    ControlBarState controlBarState() const { return barState; }
    // Hidden or on its way out.
    bool areButtonsHidden() const
    {
        return barState == ControlBarState::hidden || barState == ControlBarState::slidingOut;
    }

    // Controls.
    void onTapMicToggle();
    void onTapEndCall();
    void onTapVideoToggle();
    void onTapSwitchCamera();
    // Flip Camera acts with two cameras or more, and is drawn disabled otherwise.
    void updateFlipCamera();
    void onTapStartRecording();
    void onTapScreen();
    // Muted while no microphone can be used; switched on once one can, unless the person chose meanwhile.
    void muteForMissingMicrophone();
    // Switches the call's microphone, as the call system's own Mute would.
    void setMicrophone(bool on);
    void switchOnMicrophoneIfUsable();
    // A press where a control sits or slides to while the bar is not fully shown: the bar comes back and the control
    // acts.
    bool clickHiddenControl(QWidget &pressed, QEvent &event);

    // The control bar: brought back unless it is up or coming, and hidden 5 s later.
    void animateButtons();
    // (Re)starts the one wait before the bar hides.
    void hideButtons(int afterMilliseconds);
    void safeAddSubscriberView();
    // No flag shows the delegate's microphone as it is.
    void setAudioButtonImage(std::optional<bool> enabled = std::nullopt);
    void setVideoButtonImage(bool enabled);

    // The end of the call: through the recording-destination dialog when it was recorded, then the screens close.
    void onCallEnded();
    void showRecordingDeclinedAlert();
    void presentCTMDialog(std::function<void()> onCompletion = {});

    void registerForNotifications();
    void unregisterForNotifications();

    // Playing together.
    // The games both sides have switched on, in the other side's order.
    QStringList mutualGames() const;
    // Back to the game being played, or the choice of a game to offer.
    void onTapPlayTogether();
    // The games screen opened from the call has closed: whether its room still runs decides the room check.
    void handleDismiss() override;
    // The last look given to the button; none before the first.
    std::optional<PlayTogetherButtonState> playTogetherLook() const { return playTogether.state(); }
    bool isPlayTogetherPulsing() const;
    bool isRoomCheckRunning() const { return playTogether.isRoomCheckRunning(); }

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::shared_ptr<Platform::VideoSession> session() const;
    // The server records calls and the other side is a tablet user.
    bool recordingAllowed() const;
    // Over whatever the screen presents already, in the call's window.
    void presentOnTop(const std::shared_ptr<UIViewController> &controller, bool animated);
    void disablePublisherVideoViews();
    // On as far as the camera's access and the transfer allow; never what the person switched off.
    void setupPublisherVideoViews();
    void addSubscriber();
    void layoutVideos();
    void placeButtonBar();
    // Moves the control bar and the record button, from where they stand, to where the bar's shown or hidden state
    // puts them.
    void slideButtonBar(bool hide, double seconds);
    // Where the bar and the Record button go with the bar shown or hidden, measured without moving them.
    std::pair<QRect, QRect> placesFor(bool hide);
    // The keyboard is on one of the bar's controls in the window the person is using.
    bool keyboardOnBar() const;
    // Takes the keyboard off the bar to the screen, which lets the bar go; false when it was not there.
    bool releaseKeyboardFromBar();
    // Tells the call's window which part of it shows no control: the call system's window kept on top may cover
    // that part where the screen leaves it no room.
    void showOpenArea();
    void refreshFrames();
    void closeCallFlow(bool animated);
    void closingStep();
    void watchWindow(bool watching);

    void sessionDidDisconnect(const std::shared_ptr<Platform::VideoSession> &session);
    void sessionConnectionDestroyed(const std::shared_ptr<Platform::VideoSession> &session);
    void subscriberDidConnectToStream(const std::shared_ptr<Platform::VideoSubscriber> &subscriber);
    void subscriberVideoEnabled();
    void subscriberVideoDisabled();
    void sessionStreamCreated(const OpenTokSessionStreamCreatedNotification &notification);
    void handleAudioToggle();
    void subscriberVideoDisabledWarning();
    void videochatEnd(const ProviderDelegate::Chat &chat);
    void videochatAnsweredError();
    void sessionReceivedSignal(ArchiveStatus status);
    bool isThisSession(const std::shared_ptr<Platform::VideoSession> &posted) const;

    void watchPlayTogether();
    void handlePlayTogetherEnabledGames();
    void openGame(const Room &room, const QStringList &extra);

    // What the screen shows, each part laying out and drawing its own views.
    std::unique_ptr<VideochatVideoViews> videos;
    std::unique_ptr<VideochatControls> controls;
    std::unique_ptr<VideochatRecordingConsent> recording;
    std::unique_ptr<VideochatPlayTogether> games;

    ControlBarState barState = ControlBarState::shown;
    std::optional<Platform::DateFormatEnvironment::Timer> hideTimer;
    // When the slide under way reaches its place.
    std::chrono::milliseconds slideEnd{0};
    // Where the bar and the Record button are, or are going; the own video starts below the button.
    QRect barPlace;
    QRect recordPlace;
    bool callEnded = false;
    std::weak_ptr<UIViewController> endConfirmation;
    // The person's own choices, which the other side's events never undo.
    bool personSwitchedVideoOff = false;
    bool personToggledAudio = false;
    // Runs while the call is muted for want of a usable microphone.
    std::optional<Platform::DateFormatEnvironment::Timer> microphoneCheck;
    bool idleTimerHeld = false;
    bool watchingWindow = false;
    std::function<bool()> windowCloseBefore;
};
