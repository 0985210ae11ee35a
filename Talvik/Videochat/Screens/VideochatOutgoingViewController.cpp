/*
 * Takes an outgoing call from placing to hand-over. placeCall registers the observers and
 * initiates through the delegate; a connected session starts the ringback and the own preview, and
 * a connected subscriber leads to the in-call screen. A decline, a lost stream, a failure, logout
 * or End Call goes to close, which dismisses the flow. Events can come late, repeated or for
 * another call, so handlers compare ids and check `closing` and `handedOver` first. When the
 * in-call screen unwinds, the navigation controller dismisses the flow and may post the feedback
 * prompt.
 */
#include "Talvik/Videochat/Screens/VideochatOutgoingViewController.h"

#include "Core/API/Provider/RequestScope.h"
#include "Core/Localization/Categories/Error.h"
#include "Core/Localization/Categories/Videochat.h"
#include "Core/Localization/LocalizedString.h"
#include "Core/Log/Log.h"
#include "Core/Model/User.h"
#include "Core/Module/Analytics/AnalyticsEvent.h"
#include "Core/Module/Banner/Banner.h"
#include "Core/Module/Notification/Name/PushNotificationName.h"
#include "Core/Module/Notification/NotificationName.h"
#include "Core/Queue/MainQueue.h"
#include "Core/Store/User/StoreUser.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Core/UI/Generic/View/UIViewControllerExt.h"
#include "Platform/Calls/Ringtone.h"
#include "Platform/Foundation/Guarded.h"
#include "Platform/UI/UIAlertController.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UIImageView.h"
#include "Platform/UI/UILayer.h"
#include "Platform/UI/UIWindow.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/App/Alert/UIAlertControllerExt.h"
#include "Talvik/App/Presentation/TopLevelPresentable.h"
#include "Talvik/Palette/Palette.h"
#include "Talvik/Response/Videochat/VideochatResponses.h"
#include "Talvik/UI/Button/Button.h"
#include "Talvik/UI/Extension/CGPointExt.h"
#include "Talvik/UI/Gradient/BackgroundGradableView.h"
#include "Talvik/UI/Image/UIImageNamed.h"
#include "Talvik/UI/ImageView/ActivityIndicatedImageView.h"
#include "Talvik/UI/Text/StyledLabel.h"
#include "Talvik/UI/Video/VideoFrameView.h"
#include "Talvik/Videochat/CallNotificationNames.h"
#include "Talvik/Videochat/OpenTokNotificationNames.h"
#include "Talvik/Videochat/ProviderDelegate.h"
#include "Talvik/Videochat/Screens/VideochatControls.h"
#include "Talvik/Videochat/Screens/VideochatFeedbackHandOff.h"
#include "Talvik/Videochat/Screens/VideochatFeedbackNotificationNames.h"
#include "Talvik/Videochat/Screens/VideochatOutgoingStoryboard.h"
#include "Talvik/Videochat/Screens/VideochatViewController.h"
#include "Talvik/Videochat/VideoCallable.h"
#include "Talvik/Videochat/VideochatStatusTimer.h"

#include <QCoreApplication>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// Used for the photo and for the palette taken from it, so that both refer to the same picture.
const QString photoRendition = QStringLiteral("192s.jpg");
constexpr int photoSide = 160;
constexpr int controlSide = 60;
constexpr int previewMargin = 12;

// The ringback as WAV data: the program's resources hold it compressed, so it is unpacked once, not with every call.
const QByteArray &ringbackSound()
{
    // Filled on the first call and kept until the program ends. A resource that cannot be opened
    // gives an empty array, which then fails the RIFF check in viewDidLoad.
    static const QByteArray sound = [] {
        QFile file(QStringLiteral(":/sounds/ringback.wav"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    return sound;
}

// The ringback player every outgoing screen shares, and the screen that rings back with it now: a screen on its way
// out stops only its own ringing, never that of the next call's screen.
struct Ringback {
    // The player belongs to qApp; QPointer turns null when it is deleted, so no screen is left
    // with a dangling pointer.
    QPointer<Platform::Ringtone> player;
    // Only compared as an address and never dereferenced, so it does no harm if the screen is
    // already gone.
    const void *ringingFor = nullptr;
};

Ringback &ringback()
{
    static Ringback shared;
    return shared;
}

// If one screen is leaving while the next one already rings, the leaving screen's address does not
// match and the ringing goes on. A second call for the same screen does nothing, as ringingFor is
// null by then.
void stopRingback(const void *screen)
{
    Ringback &shared = ringback();
    if (shared.player && shared.ringingFor == screen) {
        shared.ringingFor = nullptr;
        shared.player->stop();
    }
}

// A round control of the button strip with its caption under it; its picture sits in the middle.
Button *makeControl(QGridLayout *grid, int column, StyledLabel *&caption, QWidget *parent)
{
    auto *button = new Button(parent);
    button->setFixedSize(controlSide, controlSide);
    // Half the side makes the square a circle: 60 / 2 = 30.
    button->setCornerRadius(controlSide / 2.0);
    button->setBackground(QColor(0, 0, 0, 90));
    auto *glyph = new UIImageView(UIImage(), button);
    // setGlyph finds the picture by this name, so the two must agree.
    glyph->setObjectName(QStringLiteral("glyph"));
    glyph->setContentMode(UIImageView::ContentMode::scaleAspectFit);
    // Clicks on the picture go through to the button, which would otherwise miss them in its
    // middle.
    glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *centre = new QHBoxLayout(button);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->addWidget(glyph, 0, Qt::AlignCenter);
    caption = new StyledLabel(QString(), parent);
    caption->setTextStyle(QStringLiteral("Footnote"));
    caption->setTextColor(Qt::white);
    caption->setWordWrap(true);
    caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    grid->addWidget(button, 0, column, Qt::AlignHCenter);
    grid->addWidget(caption, 1, column, Qt::AlignHCenter | Qt::AlignTop);
    // The same stretch in each column shares out the strip's width evenly between the controls.
    grid->setColumnStretch(column, 1);
    return button;
}

// Gives the microphone and camera toggles VideoCallable's permission checks through a short-lived
// object of its own.
class Permissions : public VideoCallable { };

// The control's picture: a round one fills the control, a bare symbol sits in its middle.
void setGlyph(Button *button, const UIImage &image, bool round)
{
    // Works only for buttons from makeControl: another one has no child of this name, and the next
    // line would go through a null pointer.
    auto *glyph = button->findChild<UIImageView *>(QStringLiteral("glyph"));
    glyph->setImage(image);
    glyph->setFixedSize(round ? QSize(controlSide, controlSide) : QSize(30, 30));
}

} // namespace

// The delegate is taken once, at construction, and prepare passes the same one on to the in-call
// screen if that has none.
VideochatOutgoingViewController::VideochatOutgoingViewController()
    : delegate(OpenTokDelegate::current())
{
}

VideochatOutgoingViewController::~VideochatOutgoingViewController() = default;

// Builds the widgets without data or handlers, which viewDidLoad adds. Name, photo and control
// strip share a column; the own camera lies outside it and is placed by viewDidLayoutSubviews.
void VideochatOutgoingViewController::loadView()
{
    containerView = new BackgroundGradableView();
    containerView->setAutoFillBackground(true);
    containerView->setPalette(QPalette(Qt::white));
    auto *column = new QVBoxLayout(containerView);
    column->setContentsMargins(0, 24, 0, 0);
    column->setSpacing(16);
    calleeLabel = new StyledLabel(QString(), containerView);
    calleeLabel->setTextStyle(QStringLiteral("Title2"));
    calleeLabel->setShowsWholeText(true);
    calleeLabel->setAlignment(Qt::AlignHCenter);
    calleeLabel->setContentsMargins(8, 0, 8, 0);
    calleeImageView = new ActivityIndicatedImageView(containerView);
    calleeImageView->setFixedSize(photoSide, photoSide);
    calleeImageView->setCornerRadius(photoSide / 2.0);
    UILayer::of(calleeImageView)->setMasksToBounds(true);
    column->addWidget(calleeLabel);
    // The spare height is split one part above the photo and two below: 300 spare pixels become
    // 100 and 200.
    column->addStretch(1);
    column->addWidget(calleeImageView, 0, Qt::AlignHCenter);
    column->addStretch(2);

    buttonContainer = new BackgroundGradableView(containerView);
    auto *grid = new QGridLayout(buttonContainer);
    grid->setContentsMargins(8, 40, 8, 24);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(6);
    flipCameraButton = makeControl(grid, 0, flipCameraLabel, buttonContainer);
    toggleVideoButton = makeControl(grid, 1, toggleVideoLabel, buttonContainer);
    toggleAudioButton = makeControl(grid, 2, toggleAudioLabel, buttonContainer);
    endCallButton = makeControl(grid, 3, endCallLabel, buttonContainer);
    setGlyph(flipCameraButton, UIImage::named(QStringLiteral("ic_camera_flip")), false);
    setGlyph(endCallButton, UIImage::named(QStringLiteral("ic_call_end")), false);
    endCallButton->setGradientAlpha(1.0f);
    column->addWidget(buttonContainer);

    // The own camera floats in the top corner.
    publisherView = new QWidget(containerView);
    publisherView->setAutoFillBackground(true);
    publisherView->setPalette(QPalette(Qt::black));
    // The portrait size, until applyOrientation sets the one that fits the window's shape.
    publisherView->resize(90, 130);
    auto *fill = new QVBoxLayout(publisherView);
    fill->setContentsMargins(0, 0, 0, 0);
    recordingView = new QWidget(publisherView);
    recordingView->setFixedSize(12, 12);
    UILayer::of(recordingView)->setBackgroundColor(UIColor::bannerRed());
    UILayer::of(recordingView)->setCornerRadius(6);
    recordingView->move(6, 6);
    // sessionDidConnect shows the mark if the delegate is recording.
    recordingView->hide();
    // Hidden while there is no own picture to show; sessionDidConnect and onTapVideoToggle bring
    // it up.
    publisherView->hide();
    setView(containerView);
}

// Called by VideochatOutgoingStoryboard::present before the view is built and again by
// viewDidLoad, where `placed` makes it do nothing. As the views may not exist yet, it uses none of
// them. `user` must be set beforehand, since the request is made from it.
void VideochatOutgoingViewController::placeCall()
{
    if (placed)
        return;
    placed = true;
    // The call's events may come as soon as it is placed.
    registerObservers();
    delegate->initiate(user ? std::optional(int(user->id())) : std::nullopt,
                       Platform::guarded(weak_from_this(),
                                         [this](const Videochat &made) {
                                             // Until this is stored, session() returns null and
                                             // events that name a chat id do not match this
                                             // screen.
                                             videochat = made;
                                             // Its session could not even be made (a room of another media
                                             // server): the call ended with its banner before this screen knew
                                             // it, and the screen goes with it.
                                             if (ProviderDelegate::shared().chatHasEnded(made.chatID)) {
                                                 close();
                                                 return;
                                             }
                                             // The ringing interval holds until
                                             // subscriberDidConnectToStream changes it to the
                                             // in-call one.
                                             VideochatStatusTimer::current().startTimer(
                                                 videochat, user, VideochatStatusTimer::intervalRinging);
                                         }),
                       Platform::guarded(weak_from_this(),
                                         [this] {
                                             // Cleared first, because confirmEndCall would
                                             // otherwise only note the wish again and return. An
                                             // End Call confirmed while the initiate was still
                                             // running is carried out here.
                                             initiatingOTDelegate = false;
                                             if (callEndedBeforeInitiated)
                                                 confirmEndCall();
                                         }),
                       Platform::guarded(weak_from_this(), [this](std::optional<int> code) { initiateFailed(code); }));
}

void VideochatOutgoingViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    // Does nothing if the call was placed before the view was asked for; a screen shown in another
    // way places it here.
    placeCall();

    // Kept as it is now and captured, so that tint can tell whether a late palette still belongs
    // to the person shown.
    const std::optional<QString> mediaKey = user ? user->mediaKey() : std::nullopt;
    calleeImageView->loadImage(mediaKey, photoRendition, true, true,
                               Platform::guarded(weak_from_this(), [this, mediaKey](const UIImage &image) {
                                   tint(image.toImage(), mediaKey);
                               }));
    // A missing user and a user without a first name both go in as an empty name, not as an absent
    // one.
    calleeLabel->setText(LocalizedString::Videochat::Outgoing::calling(
        user ? std::optional(user->firstName().value_or(QString())) : std::optional(QString())));

    buttonContainer->gradient(QColor(Qt::black), CGPointExt::bottom, QColor(Qt::transparent), CGPointExt::top, 0.5f,
                              false);
    flipCameraLabel->setText(LocalizedString::Videochat::flipCamera());
    endCallLabel->setText(LocalizedString::Videochat::callEnd());
    flipCameraButton->setAccessibilityLabel(LocalizedString::Videochat::flipCamera());
    endCallButton->setAccessibilityLabel(LocalizedString::Videochat::callEnd());
    // Both controls start out shown as on; the toggles and the mute notification set them afresh
    // later.
    setVideoButtonImage(true);
    setAudioButtonImage(true);
    connect(toggleAudioButton, &UIButton::clicked, this, [this] { onTapMicToggle(); });
    connect(toggleVideoButton, &UIButton::clicked, this, [this] { onTapVideoToggle(); });
    connect(flipCameraButton, &UIButton::clicked, this, [this] { onTapSwitchCamera(); });
    connect(endCallButton, &UIButton::clicked, this, [this] { onTapEndCall(); });

    // WAV data begins with RIFF, so a sound that is empty or of another kind is never given to a
    // player.
    const QByteArray sound = ringbackSound();
    if (!sound.startsWith("RIFF"))
        return;
    // One player serves every call: made while the first call is being placed, behind the placing request and the
    // first paint, it is then ready for every later one, so that ringing back is only a matter of asking it to play
    // and no call's placing shares the machine with the making of a player.
    Ringback &shared = ringback();
    if (!shared.player) {
        // Owned by qApp and not by this screen, so it is still there for the next call.
        shared.player = new Platform::Ringtone(sound, qApp);
        // Queued, so that preparing starts from the event loop after the current loading has
        // finished.
        QMetaObject::invokeMethod(shared.player, &Platform::Ringtone::prepare, Qt::QueuedConnection);
    }
    // sessionDidConnect rings back only if this is set.
    ringbackPlayer = shared.player;
    VideochatControls::colourEndCall(endCallButton);
}

// Asks for the palette of the photo and colours the background when it arrives, which may be after
// the person shown has changed or the screen has gone.
void VideochatOutgoingViewController::tint(const QImage &image, const std::optional<QString> &mediaKey)
{
    std::optional<Platform::Image> picture;
    if (!image.isNull())
        picture = Platform::Image(image);
    Talvik::Palette::from(
        picture, mediaKey, photoRendition,
        Platform::guarded(weak_from_this(), [this, mediaKey](std::shared_ptr<Talvik::Palette> palette, bool fromCache) {
            // A late palette of a photo the screen no longer shows is dropped.
            if ((user ? user->mediaKey() : std::nullopt) != mediaKey)
                return;
            // Kept as a member because applyOrientation draws the gradient again from it. Without
            // a palette it is empty.
            paletteColor = palette ? std::optional(palette->vibrantColor(QColor(Qt::white))) : std::nullopt;
            containerView->gradient(QColor(Qt::white), CGPointExt::left, paletteColor, CGPointExt::right, std::nullopt,
                                    !fromCache);
        }));
}

void VideochatOutgoingViewController::viewDidAppear(bool animated)
{
    UIViewController::viewDidAppear(animated);
    // placeCall registered them for the first showing; this puts them back after viewDidDisappear
    // has taken them off.
    registerObservers();
    // Closing the call's window is End Call, with its confirmation; a call on its way out lets its window close.
    if (UIWindow *shown = window(); shown && shown->isDesktopWindow())
        shown->shouldClose = [weak = weak_from_this()] {
            // The window's handler holds the screen weakly and so does not keep it alive. With the
            // screen gone or already closing, the window may close at once.
            const auto alive = std::static_pointer_cast<VideochatOutgoingViewController>(weak.lock());
            if (!alive || alive->closing)
                return true;
            alive->onTapEndCall();
            // The window stays open while the question is up; a confirmed end dismisses the flow,
            // and the window with it.
            return false;
        };
}

// Also runs when the in-call screen covers this one. That is what silences the ringback at the
// hand-over, as subscriberDidConnectToStream does not stop it itself.
void VideochatOutgoingViewController::viewDidDisappear(bool animated)
{
    UIViewController::viewDidDisappear(animated);
    unregisterObservers();
    stopRingback(this);
}

// A name added here needs its counterpart in unregisterObservers, or its handler would go on
// running after the screen has disappeared.
void VideochatOutgoingViewController::registerObservers()
{
    using Session = std::shared_ptr<Platform::VideoSession>;
    registerFor(NotificationNameExt::openTokSessionDidConnect(), [this](const Session &s) { sessionDidConnect(s); });
    registerFor(NotificationNameExt::openTokSubsciberDidConnectToStream(), [this] { subscriberDidConnectToStream(); });
    registerFor(NotificationNameExt::openTokSessionStreamCreated(),
                [this](const OpenTokSessionStreamCreatedNotification &c) { sessionStreamCreated(c); });
    registerFor(NotificationNameExt::openTokSessionStreamDestroyed(),
                [this](const Session &s) { sessionStreamDestroyed(s); });
    registerFor(NotificationNameExt::videochatDeclined(),
                [this](const VideochatDeclinedData &d) { videochatDeclined(d); });
    registerFor(NotificationNameExt::videochatEnd(), [this](const ProviderDelegate::Chat &c) { videochatEnded(c); });
    // The call window's Mute.
    registerFor(NotificationNameExt::opentokPublisherAudioToggle(),
                [this] { setAudioButtonImage(delegate->isAudioEnabled()); });
    // A call placed for an account goes with it: logout ends the calls it knows of, and one still being placed,
    // whose reply the account's end drops, is given up here.
    registerFor(NotificationNameExt::logout(), [this] { close(); });
}

void VideochatOutgoingViewController::unregisterObservers()
{
    unregisterFrom(NotificationNameExt::openTokSessionDidConnect());
    unregisterFrom(NotificationNameExt::openTokSubsciberDidConnectToStream());
    unregisterFrom(NotificationNameExt::openTokSessionStreamCreated());
    unregisterFrom(NotificationNameExt::openTokSessionStreamDestroyed());
    unregisterFrom(NotificationNameExt::videochatDeclined());
    unregisterFrom(NotificationNameExt::videochatEnd());
    unregisterFrom(NotificationNameExt::opentokPublisherAudioToggle());
    unregisterFrom(NotificationNameExt::logout());
}

std::optional<Videochat> VideochatOutgoingViewController::call() const
{
    return videochat;
}

// Null until the call is known, and null for a chat the delegate holds no session for, so callers
// must check it. It is looked up afresh each time and not kept.
std::shared_ptr<Platform::VideoSession> VideochatOutgoingViewController::session() const
{
    return videochat ? delegate->sessions.value(videochat->chatID) : nullptr;
}

// Waits for a later turn of the main queue and then checks again that the screen is still open and
// the session is its own. After that it rings back, publishes, releases the window and shows the
// own camera, in this order.
void VideochatOutgoingViewController::sessionDidConnect(const std::shared_ptr<Platform::VideoSession> &connected)
{
    MainQueue::async(Platform::guarded(weak_from_this(), [this, connected] {
        // The notification may be about another call's session, so the ids are compared, and a
        // screen already closing takes no part.
        const auto own = session();
        if (!connected || !own || own->sessionId() != connected->sessionId() || closing)
            return;
        // A session that dropped before this turn came (a callee who declined at once takes the room with them)
        // has nothing to publish into: the decline or the disconnect that follows closes the screen.
        if (own->connectionStatus() != Platform::VideoConnectionStatus::connected)
            return;
        if (ringbackPlayer) {
            // Claimed before the sound starts, so that stopRingback works for this screen and no
            // longer for an earlier one.
            ringback().ringingFor = this;
            ringbackPlayer->start();
        }
        if (const auto made = call())
            delegate->publish(false, *made);
        // Ringing back: the window held back while the call was being placed appears.
        if (UIWindow *shown = window())
            shown->releaseDesktopWindow();
        // What follows concerns the own picture only, and without a publisher there is none.
        if (!delegate->publisher())
            return;
        // A session that connects again reuses the first preview. The recording mark is raised
        // because a child added later would cover it.
        if (!preview) {
            preview = new VideoFrameView(publisherView);
            publisherView->layout()->addWidget(preview);
            recordingView->raise();
        }
        // The preview follows the pictures as they come.
        delegate->publisher()->setFrameListener(Platform::guarded(weak_from_this(), [this] { refreshPreview(); }));
        publisherView->setVisible(delegate->isVideoEnabled());
        publisherView->raise();
        recordingView->setHidden(!delegate->isRecording);
        // Must follow setVisible, as refreshPreview does nothing while the preview's container is
        // hidden.
        refreshPreview();
    }));
}

// Runs through the frame listener as pictures come, and once directly after connecting, so that a
// frame already there is shown without waiting for the next.
void VideochatOutgoingViewController::refreshPreview()
{
    const auto source = delegate->publisher();
    if (!source || !preview || !publisherView->isVisible())
        return;
    // Made at the preview's size, so that painting it scales nothing; only a new picture is painted.
    source->setFrameBox(preview->frameBox());
    // Equal cache keys mean the same image data, which tells an unchanged picture without
    // comparing pixels.
    const QImage frame = source->latestFrame();
    if (!frame.isNull() && frame.cacheKey() != preview->currentFrame().cacheKey())
        preview->showFrame(frame);
}

// Hands the call to the in-call screen. `handedOver` is set before the segue, so a repeated event
// does not perform it twice, and from then on a lost stream, a decline or an end no longer closes
// the flow from here.
void VideochatOutgoingViewController::subscriberDidConnectToStream()
{
    MainQueue::async(Platform::guarded(weak_from_this(), [this] {
        if (closing || handedOver || !videochat)
            return;
        handedOver = true;
        VideochatStatusTimer::current().updateInterval(VideochatStatusTimer::intervalInCall);
        UIViewControllerExt::performSegueTo<VideochatViewController>(*this);
    }));
}

// Subscribes to the other side's stream in this call's session; once the subscriber has connected,
// subscriberDidConnectToStream makes the hand-over.
void VideochatOutgoingViewController::sessionStreamCreated(const OpenTokSessionStreamCreatedNotification &notification)
{
    const auto *created = &notification;
    const auto own = session();
    const auto made = call();
    // An event without a session or stream, for another session, or from before the call is known
    // is dropped here.
    if (!created->session || !own || own->sessionId() != created->session->sessionId() || !made || !created->stream
        || closing)
        return;
    // One subscriber per stream of the call: a repeated event of the same stream changes nothing.
    if (delegate->subscriber && delegate->subscriber->stream()
        && delegate->subscriber->stream()->streamId == created->stream->streamId)
        return;
    delegate->subscribe(created->stream, *made);
}

// Acts only until the hand-over; after that a lost stream is no longer this screen's concern.
void VideochatOutgoingViewController::sessionStreamDestroyed(const std::shared_ptr<Platform::VideoSession> &destroyed)
{
    const auto own = session();
    if (!destroyed || !own || own->sessionId() != destroyed->sessionId() || closing || handedOver)
        return;
    // The other side left before the call was handed over: the call ends as ended by them, without a reason.
    close();
    VideochatStatusTimer::current().invalidateTimerIfValid();
    // close has already set `closing`, so events caused by the disconnect find the screen on its
    // way out and are ignored.
    if (const auto made = call())
        delegate->disconnect(*made);
}

// With a chat id the decline must name this call; without one, or with an empty one, the decliner
// must be the person called. If this call is chat 7, a decline of chat 6 by the same person
// changes nothing. A match closes the flow and offers the reply sheet.
void VideochatOutgoingViewController::videochatDeclined(const VideochatDeclinedData &declined)
{
    const auto *data = &declined;
    if (!data->declinedByUser || closing || handedOver)
        return;
    // A decline names its call where it can; only without a chat id does the decliner decide.
    if (data->chatID && !data->chatID->isEmpty()) {
        if (!videochat || videochat->chatID != *data->chatID)
            return;
    } else if (!user || data->declinedByUser->id() != user->id()) {
        return;
    }
    stopRingback(this);
    const std::optional<QString> name = data->declinedByUser->firstName();
    // Only busy has a text of its own; other reasons read as not answered.
    const QString title = data->reason == VideochatEndReason::busy
                              ? LocalizedString::Videochat::Outgoing::busy(name)
                              : LocalizedString::Videochat::Outgoing::didNotAnswer(name);
    close(std::optional<std::optional<QString>>(title));
    if (const auto made = call())
        delegate->disconnect(*made);
}

// Unlike the other endings this one needs no disconnect, because the call has already ended
// elsewhere.
void VideochatOutgoingViewController::videochatEnded(const ProviderDelegate::Chat &chat)
{
    const auto *ended = &chat;
    if (!videochat || ended->videochat.chatID != videochat->chatID || closing || handedOver)
        return;
    // The placed call was ended in the call window (or by answering another call there).
    close();
    VideochatStatusTimer::current().invalidateTimerIfValid();
}

void VideochatOutgoingViewController::initiateFailed(std::optional<int> code)
{
    // A failure that comes after the person asked to end the call, or while the screen is closing,
    // shows no error.
    if (callEndedBeforeInitiated || closing)
        return;
    // The banner shows on the screen beneath once the flow has gone: one shown in the flow's own window would go
    // with it. A refusal by the server gets the initiate text, anything else the generic one.
    close(std::nullopt, code ? LocalizedString::Videochat::Error::initiate() : LocalizedString::Error::generic());
}

// Dismisses the flow and afterwards shows the sheet or the banner asked for. Only the first call
// counts, so a decline followed by a destroyed stream gives one sheet. `sheetTitle` has two
// levels: an empty outer optional means no sheet, while a set outer one with an empty inner one
// means a sheet with an empty title.
void VideochatOutgoingViewController::close(std::optional<std::optional<QString>> sheetTitle,
                                            std::optional<QString> banner)
{
    if (closing)
        return;
    // Set at once and not in the queued part, so that events arriving in between already find the
    // screen closing.
    closing = true;
    stopRingback(this);
    // Feedback is asked only for a call that reached the in-call screen.
    if (!handedOver)
        delegate->showFeedbackPrompt = false;
    // Read now, because the sheet's actions use it after the screen has gone.
    const QString chatID = videochat ? videochat->chatID : QString();
    MainQueue::async(Platform::guarded(weak_from_this(), [this, sheetTitle, banner, chatID] {
        // The presenter is kept by the navigation controller at the root of the flow, and is
        // copied here while that still exists.
        UIViewController *flow = rootAncestor();
        const auto *outgoing = dynamic_cast<VideochatOutgoingNavigationController *>(flow);
        const std::weak_ptr<UIViewController> beneath =
            outgoing ? outgoing->presenter : std::weak_ptr<UIViewController>();
        // Captures copies and no `this`, since it runs when the flow has been dismissed and may be
        // gone.
        auto after = [sheetTitle, banner, chatID, beneath] {
            if (sheetTitle)
                presentResponseActionSheet(*sheetTitle, chatID);
            if (banner)
                (new Banner(*banner))->present(beneath.lock().get());
        };
        // A flow that is not presented has nothing to dismiss, so the sheet or banner follows
        // straight away.
        if (!flow->presentingViewController())
            return after();
        flow->dismiss(true, after);
    }));
}

void VideochatOutgoingViewController::onTapEndCall()
{
    // `confirmation` is weak and empties itself when the alert goes. While the alert is up,
    // another click or an attempt to close the window brings no second one.
    if (closing || confirmation.lock())
        return;
    auto alert =
        std::make_shared<UIAlertController>(LocalizedString::Videochat::callEnd(),
                                            LocalizedString::Videochat::callEndText(), UIAlertController::Style::alert);
    alert->addAction(
        UIAlertAction::make(LocalizedString::Videochat::callEnd(), UIAlertAction::Style::destructive,
                            Platform::guarded(weak_from_this(), [this](UIAlertAction &) { confirmEndCall(); })));
    alert->addAction(UIAlertAction::make(LocalizedString::Videochat::endCallCancel(), UIAlertAction::Style::cancel));
    confirmation = alert;
    // Asked in the call's own window, whose close button may have brought it up.
    UIViewControllerExt::topmostViewController(*this).present(alert, true);
}

// Ends the call after the person has confirmed it, or puts that off while the initiate is still
// running.
void VideochatOutgoingViewController::confirmEndCall()
{
    // There may be no chat id to end yet; the callback in placeCall comes back here when the
    // initiate is through.
    if (initiatingOTDelegate) {
        // Carried out once the initiate reply is in, so that the call it makes is ended too.
        callEndedBeforeInitiated = true;
        return;
    }
    // A screen already closing normally has nothing left to end. An end asked for before the
    // initiate reply goes through even so, as the call made meanwhile still has to be ended.
    if (closing && !callEndedBeforeInitiated)
        return;
    log(AnalyticsEvent::videochatEnd());
    stopRingback(this);
    endCall();
    VideochatStatusTimer::current().invalidateTimerIfValid();
}

// Asks the server for the call's status first, because that decides how the flow closes: still
// ringing offers the reply sheet, while another status or a failed request closes without it. The
// call is disconnected in each of these cases, provided it was made.
void VideochatOutgoingViewController::endCall()
{
    Account::requests().request<VideochatStatusResponse>(
        videochatApiProvider(), VideochatAPI::status(videochat ? videochat->chatID : QString()), nullptr,
        Platform::guarded(weak_from_this(),
                          [this](Platform::Result<VideochatStatusResponse, Platform::RequestError> reply) {
                              const bool ringing = reply && reply.value().status == VideochatStatus::ringing;
                              // When ringing, the outer optional is set and the inner one empty: a
                              // sheet without a title. Otherwise the outer one is empty and no
                              // sheet comes.
                              close(ringing ? std::optional<std::optional<QString>>(std::optional<QString>())
                                            : std::optional<std::optional<QString>>());
                              const auto made = call();
                              if (!made)
                                  return;
                              // The reason is this call's only: it goes with this call's end, and never waits for the next one.
                              ProviderDelegate &provider = ProviderDelegate::shared();
                              // Asked before the disconnect, which may make the provider forget
                              // the call. For a call it does not know no reason is set, as there
                              // would be no end to use it.
                              const bool known = provider.chat(*videochat).has_value();
                              if (known)
                                  provider.endCallReason = VideochatEndReason::cancel;
                              delegate->disconnect(*made);
                              // Still cancel means that the disconnect did not use the reason up,
                              // so it is taken back; a different reason set meanwhile is left
                              // alone.
                              if (known && provider.endCallReason == VideochatEndReason::cancel)
                                  provider.endCallReason = std::nullopt;
                              delegate->activeConnection.reset();
                              delegate->clearPlayTogetherManager();
                          }));
}

// Called from the closing step that holds no `this`, so it works from its arguments alone and
// shows the sheet at top level, not on this screen.
void VideochatOutgoingViewController::presentResponseActionSheet(const std::optional<QString> &title,
                                                                 const QString &chatID)
{
    auto sheet = std::make_shared<UIAlertController>(
        title.value_or(QString()), LocalizedString::Videochat::Response::title(), UIAlertController::Style::alert);
    sheet->addAction(alertAction(LocalizedString::Videochat::Response::callMeRightAway(), chatID));
    sheet->addAction(alertAction(LocalizedString::Videochat::Response::callMeWhenYouHaveTime(), chatID));
    sheet->addAction(alertAction(LocalizedString::Videochat::Response::sayHi(), chatID));
    sheet->addAction(UIAlertActionExt::negative(LocalizedString::Videochat::Response::noThanks()));
    TopLevelPresentable::present(sheet);
}

// The button's localized caption is also the response that is sent, together with the chat id of
// the call that has ended.
std::shared_ptr<UIAlertAction> VideochatOutgoingViewController::alertAction(const QString &response,
                                                                            const QString &chatID)
{
    // Both strings are captured by value, as the button may be pressed long after this method has
    // returned.
    return UIAlertAction::make(response, UIAlertAction::Style::defaultStyle, [response, chatID](UIAlertAction &) {
        log(AnalyticsEvent::videochatResponse(AnalyticsEvent::VideochatResponsePath::cancel));
        // The request goes through a consumer made on the spot, because the screen may be gone.
        // Its reply is not looked at, so neither success nor failure shows.
        Account::requests().request<VideochatResponseResponse>(
            VideochatAPIConsumer().videochatApiProvider(), VideochatAPI::response(chatID, response), nullptr,
            [](Platform::Result<VideochatResponseResponse, Platform::RequestError>) {});
    });
}

// Without permission for the microphone the state stays as it is and the permission alert is shown
// instead.
void VideochatOutgoingViewController::onTapMicToggle()
{
    Permissions permissions;
    if (!permissions.authorizedPermission(Platform::CaptureMediaType::audio)) {
        permissions.presentPermissionAlert(Platform::CaptureMediaType::audio, CallDirection::outbound,
                                           weak_from_this());
        return;
    }
    // setMuted takes the opposite sense: with the microphone on, `on` becomes false and setMuted
    // gets true. If there is no call yet or setMuted returns false, the delegate is switched
    // directly.
    const bool on = !delegate->isAudioEnabled();
    // Through the call system, so that its window's Mute shows the same.
    if (!videochat || !ProviderDelegate::shared().setMuted(videochat->chatID, !on))
        delegate->setAudioEnabled(on);
    // Read back from the delegate and not taken from `on`, so that the log and the picture show
    // what took effect.
    log(AnalyticsEvent::videochatMicrophoneToggle(delegate->isAudioEnabled()));
    setAudioButtonImage(delegate->isAudioEnabled());
}

void VideochatOutgoingViewController::onTapVideoToggle()
{
    Permissions permissions;
    if (!permissions.authorizedPermission(Platform::CaptureMediaType::video)) {
        permissions.presentPermissionAlert(Platform::CaptureMediaType::video, CallDirection::outbound,
                                           weak_from_this());
        return;
    }
    // The delegate returns the new state, which the log, the picture and the preview then share.
    const bool on = delegate->toggleVideo();
    log(AnalyticsEvent::videochatVideoToggle(on));
    setVideoButtonImage(on);
    // `preview` is null until the session has connected, so before that the corner stays hidden
    // even with the camera on; sessionDidConnect shows it later.
    publisherView->setVisible(on && preview);
}

void VideochatOutgoingViewController::onTapSwitchCamera()
{
    log(AnalyticsEvent::videochatCameraRotate());
    delegate->switchCameraFeed();
}

// The picture shows the present state, while the caption names what a click will do: with the
// microphone on it offers to mute. The accessibility label follows the caption, as the button has
// no text itself.
void VideochatOutgoingViewController::setAudioButtonImage(bool enabled)
{
    setGlyph(toggleAudioButton, UIImageExt::audio(enabled), true);
    const QString caption =
        enabled ? LocalizedString::Videochat::audioMute() : LocalizedString::Videochat::audioUnmute();
    toggleAudioLabel->setText(caption);
    toggleAudioButton->setAccessibilityLabel(caption);
}

// Same rule as for the microphone: with the camera on, the caption offers to turn it off.
void VideochatOutgoingViewController::setVideoButtonImage(bool enabled)
{
    setGlyph(toggleVideoButton, UIImageExt::video(enabled), true);
    const QString caption = enabled ? LocalizedString::Videochat::cameraOff() : LocalizedString::Videochat::cameraOn();
    toggleVideoLabel->setText(caption);
    toggleVideoButton->setAccessibilityLabel(caption);
}

void VideochatOutgoingViewController::viewDidLayoutSubviews()
{
    UIViewController::viewDidLayoutSubviews();
    // Landscape is a window wider than high.
    const QSize size = view()->size();
    // A square window, say 600 by 600, counts as portrait.
    const bool landscape = size.width() > size.height();
    // landscapeShown is empty before the first layout and then differs from both values, so the
    // first pass applies an orientation; later passes do so only on a change.
    if (landscapeShown != landscape)
        applyOrientation(landscape);
    // Follows applyOrientation, which may have changed the width. In a portrait window 400 wide
    // the left edge is 400 - 90 - 12 = 298.
    publisherView->move(size.width() - publisherView->width() - previewMargin, previewMargin);
}

void VideochatOutgoingViewController::applyOrientation(bool landscape)
{
    // False on the first layout, when the gradients are left to viewDidLoad and tint; only a later
    // change of orientation draws them again.
    const bool redraw = landscapeShown.has_value();
    landscapeShown = landscape;
    publisherView->resize(landscape ? QSize(130, 90) : QSize(90, 130));
    // The line keeps clear of the own camera in the corner, on both sides so that it stays centred.
    const int inset = publisherView->width() + 2 * previewMargin;
    // Portrait gives 90 + 2 * 12 = 114 on each side, landscape 130 + 2 * 12 = 154.
    calleeLabel->setContentsMargins(inset, 0, inset, 0);
    if (!redraw)
        return;
    // The gradients follow the new size.
    containerView->removeGradient();
    // Uses the colour tint stored, so the palette need not be worked out again.
    containerView->gradient(QColor(Qt::white), CGPointExt::left, paletteColor, CGPointExt::right, std::nullopt, false);
    buttonContainer->removeGradient();
    buttonContainer->gradient(QColor(Qt::black), CGPointExt::bottom, QColor(Qt::transparent), CGPointExt::top, 0.5f,
                              false);
}

// Gives the in-call screen what it needs to carry on: the camera and recording state of this
// moment, the person called and the call. Other segues are left alone.
void VideochatOutgoingViewController::prepare(UIStoryboardSegue &segue)
{
    UIViewController::prepare(segue);
    if (segue.identifier() != UIViewControllerExt::identifierForSegueTo<VideochatViewController>(*this))
        return;
    if (auto *inCall = segue.destinationAs<VideochatViewController>()) {
        inCall->transfer = VideochatTransfer{false, delegate->isVideoEnabled(), delegate->isRecording, user, videochat};
        // Sharing the delegate lets the session and the publisher continue across the change of
        // screens; one already set on the in-call screen is kept.
        if (!inCall->delegate)
            inCall->delegate = delegate;
    }
    shouldRotate = false;
}

VideochatOutgoingNavigationController::VideochatOutgoingNavigationController()
    : UINavigationController(VideochatOutgoingStoryboard::storyboard()->instantiate<VideochatOutgoingViewController>())
{
    setNavigationBarHidden(true, false);
    // The string must equal the one VideochatOutgoingStoryboard gives its unwind segue, or the
    // segue would not reach this action.
    addUnwindAction(QStringLiteral("unwindToVideochatOutgoingNavigationControllerWithSegue:"),
                    &VideochatOutgoingNavigationController::unwindToVideochatOutgoingNavigationControllerWithSegue);
}

// Has to run before placeCall, which takes the person to call from the screen's `user`. The
// presenter is kept here for the banner in close and for the feedback prompt.
void VideochatOutgoingNavigationController::viewWillPresent(const VideochatOutgoingCall &sender)
{
    presenter = sender.presenter;
    if (auto screen = std::dynamic_pointer_cast<VideochatOutgoingViewController>(topViewController()))
        screen->user = sender.user;
}

// Dismisses the flow when the in-call screen unwinds. If feedback is wanted, the prompt is posted
// from the dismissal's completion, so the form is asked for only after the call's screens have
// gone.
void VideochatOutgoingNavigationController::unwindToVideochatOutgoingNavigationControllerWithSegue(
    UIStoryboardSegue &segue)
{
    auto *inCall = dynamic_cast<VideochatViewController *>(segue.source());
    if (!inCall || !inCall->delegate || !inCall->delegate->showFeedbackPrompt) {
        dismiss(true);
        return;
    }
    // This strong reference keeps the in-call screen, with its delegate and transfer, until the
    // completion has read them.
    const auto screen = std::static_pointer_cast<VideochatViewController>(inCall->shared_from_this());
    // Copied, since this controller may no longer exist when the completion runs.
    const std::weak_ptr<UIViewController> placedFrom = presenter;
    dismiss(true, [screen, placedFrom] {
        // Once per call: the flag goes with the first unwind.
        if (!screen->delegate->showFeedbackPrompt)
            return;
        screen->delegate->showFeedbackPrompt = false;
        // Carries only who rates which call; the form adds the rating. A missing transfer or
        // current user leaves that id at its default.
        VideochatFeedback feedback;
        if (screen->transfer && screen->transfer->videochat)
            feedback.chatID = screen->transfer->videochat->chatID;
        if (const auto current = Store::User::current())
            feedback.userID = current->id();
        NotificationCenterExt::post(NotificationNameExt::unwindFromVideochatViewController(),
                                    VideochatFeedbackPrompt{feedback, placedFrom});
    });
}

// Returns false without doing anything if the screen's storyboard lacks the unwind segue or the
// screen sits in another kind of navigation controller, as an answered incoming call does. The
// caller then has to leave in another way.
bool VideochatOutgoingNavigationController::unwindFrom(VideochatViewController &screen)
{
    const QString identifier =
        UIStoryboard::Builder::identifier<VideochatViewController, VideochatOutgoingNavigationController>();
    if (!screen.storyboard() || !screen.storyboard()->segue(identifier)
        || !dynamic_cast<VideochatOutgoingNavigationController *>(screen.navigationController()))
        return false;
    screen.performSegue(identifier);
    return true;
}
