#pragma once

#include "Core/Module/Notification/Notifiable.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UIViewController.h"
#include "Talvik/App/Presentation/StoryboardPresentable.h"
#include "Talvik/TargetType/VideochatAPI.h"
#include "Talvik/Videochat/OpenTokDelegate.h"
#include "Talvik/Videochat/ProviderDelegate.h"
#include "Talvik/Videochat/Videochat.h"

#include <QColor>

#include <memory>
#include <optional>

class ActivityIndicatedImageView;
class BackgroundGradableView;
class Button;
class StyledLabel;
class UIAlertAction;
class VideoFrameView;
class VideochatViewController;
namespace Platform {
class Ringtone;
}

// What the outgoing call flow is opened with: the person to call, and the screen the call is placed from, which
// alone is asked to open the feedback form afterwards.
struct VideochatOutgoingCall {
    std::shared_ptr<User> user;
    std::weak_ptr<UIViewController> presenter;
};

// The screen that is up while a call placed by the relative rings: the callee's photo on a background tinted with
// its colour, whom it calls, the own camera small, and the microphone, camera, flip and end buttons. It places the
// call through the video-session delegate, rings back once the call's session is connected, and hands the call to
// the in-call screen when the other side's stream is subscribed. A decline, the relative's End Call or the call
// ending elsewhere closes it; after a decline or a cancel it offers a sheet of canned replies.
class VideochatOutgoingViewController : public UIViewController,
                                        public virtual Notifiable,
                                        public VideochatAPIConsumer,
                                        public virtual StoryboardControllerInstantiable {
    Q_OBJECT
public:
    VideochatOutgoingViewController();
    ~VideochatOutgoingViewController() override;

    ActivityIndicatedImageView *calleeImageView = nullptr;
    BackgroundGradableView *containerView = nullptr;
    QWidget *publisherView = nullptr;
    StyledLabel *calleeLabel = nullptr;
    Button *endCallButton = nullptr;
    Button *toggleVideoButton = nullptr;
    Button *toggleAudioButton = nullptr;
    Button *flipCameraButton = nullptr;
    QWidget *recordingView = nullptr;
    StyledLabel *flipCameraLabel = nullptr;
    StyledLabel *toggleVideoLabel = nullptr;
    StyledLabel *toggleAudioLabel = nullptr;
    StyledLabel *endCallLabel = nullptr;
    BackgroundGradableView *buttonContainer = nullptr;

    std::shared_ptr<OpenTokDelegate> delegate;
    std::shared_ptr<User> user;
    std::optional<Videochat> videochat;
    Platform::Ringtone *ringbackPlayer = nullptr;
    std::optional<QColor> paletteColor;
    bool shouldRotate = true;
    bool initiatingOTDelegate = true;
    bool callEndedBeforeInitiated = false;
    bool placed = false;

    // The end-call confirmation, while it is up.
    std::shared_ptr<UIViewController> endCallAlert() const { return confirmation.lock(); }
    // Whether the screen has started to close (it closes once).
    bool isClosing() const { return closing; }

    void onTapMicToggle();
    void onTapEndCall();
    void onTapVideoToggle();
    void onTapSwitchCamera();
    // The confirmed End Call.
    void confirmEndCall();
    // Registers the call's observers and asks the backend for the call, once; the flow does it before the screen is
    // built, so that the request is on its way meanwhile.
    void placeCall();

    void sessionDidConnect(const std::shared_ptr<Platform::VideoSession> &connected);
    void subscriberDidConnectToStream();
    void sessionStreamCreated(const OpenTokSessionStreamCreatedNotification &notification);
    void sessionStreamDestroyed(const std::shared_ptr<Platform::VideoSession> &destroyed);
    void videochatDeclined(const VideochatDeclinedData &declined);
    void videochatEnded(const ProviderDelegate::Chat &chat);
    // The reply sheet, shown in a window of its own over whatever is beneath the closed flow.
    static void presentResponseActionSheet(const std::optional<QString> &title, const QString &chatID);
    static std::shared_ptr<UIAlertAction> alertAction(const QString &response, const QString &chatID);

    void prepare(UIStoryboardSegue &segue) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    std::optional<Videochat> call() const;
    std::shared_ptr<Platform::VideoSession> session() const;
    void registerObservers();
    void unregisterObservers();
    void setAudioButtonImage(bool enabled);
    void setVideoButtonImage(bool enabled);
    void tint(const QImage &image, const std::optional<QString> &mediaKey);
    void applyOrientation(bool landscape);
    void endCall();
    void initiateFailed(std::optional<int> code);
    // Closes the flow once; the reply sheet follows when a title (possibly empty) is given, the banner on the screen
    // beneath when a text is.
    void close(std::optional<std::optional<QString>> sheetTitle = std::nullopt,
               std::optional<QString> banner = std::nullopt);
    void refreshPreview();

    bool closing = false;
    bool handedOver = false;
    std::optional<bool> landscapeShown;
    VideoFrameView *preview = nullptr;
    std::weak_ptr<UIViewController> confirmation;
};

// The outgoing call flow: the outgoing call screen, then the in-call screen. It remembers the screen the call was
// placed from, and when the in-call screen unwinds to it after a call the server wants feedback on, it closes and
// asks that screen to open the feedback form.
class VideochatOutgoingNavigationController : public UINavigationController,
                                              public StoryboardControllerPresentable<VideochatOutgoingCall> {
    Q_OBJECT
public:
    VideochatOutgoingNavigationController();
    void viewWillPresent(const VideochatOutgoingCall &sender) override;
    void unwindToVideochatOutgoingNavigationControllerWithSegue(UIStoryboardSegue &segue);

    // What the in-call screen calls when its call has ended: it unwinds to the outgoing flow it is part of and
    // answers true, or answers false when it is not part of one (an answered incoming call).
    static bool unwindFrom(VideochatViewController &screen);

    std::weak_ptr<UIViewController> presenter;
};
