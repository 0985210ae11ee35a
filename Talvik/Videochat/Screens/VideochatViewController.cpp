#include "Talvik/Videochat/Screens/VideochatViewController.h"

#include "Core/Localization/Categories/Games.h"
#include "Core/Localization/Categories/Videochat.h"
#include "Core/Localization/LocalizedString.h"
#include "Core/Log/Log.h"
#include "Core/Model/User.h"
#include "Core/Module/Analytics/AnalyticsEvent.h"
#include "Core/Module/Banner/Banner.h"
#include "Core/Module/Defaults/Defaults.h"
#include "Core/Module/Notification/Name/OpenTokNotificationName.h"
#include "Core/Queue/MainQueue.h"
#include "Core/Store/User/StoreUser.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Core/Utility/Device.h"
#include "Platform/Foundation/Guarded.h"
#include "Platform/Services/ScreenSaverInhibitor.h"
#include "Platform/UI/UIAlertController.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UIImageView.h"
#include "Platform/UI/UILayer.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UIView.h"
#include "Platform/UI/UIWindow.h"
#include "Talvik/App/Alert/UIAlertControllerExt.h"
#include "Talvik/App/AppFeatures.h"
#include "Talvik/App/Presentation/TopLevelPresentable.h"
#include "Talvik/UI/Button/Button.h"
#include "Talvik/UI/Gradient/BackgroundGradableView.h"
#include "Talvik/UI/Image/UIImageNamed.h"
#include "Talvik/UI/ImageView/ActivityIndicatedImageView.h"
#include "Talvik/UI/Text/StyledLabel.h"
#include "Talvik/UI/Video/VideoFrameView.h"
#include "Talvik/Videochat/CallNotificationNames.h"
#include "Talvik/Videochat/OpenTokDelegate.h"
#include "Talvik/Videochat/ProviderDelegate.h"
#include "Talvik/Videochat/VideochatStatusTimer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <chrono>

using Platform::CaptureMediaType;

namespace {

constexpr int margin = 16;
// Every edge of the own video stays this far inside the window while it is dragged.
constexpr double dragPadding = 8;
constexpr int callButtonSide = 56;

UIImage callIcon(const UIImage &image)
{
    return UIImage(image.toIcon(), QSize(callButtonSide, callButtonSide));
}

// The marker shown while the call is recorded: a red dot.
class RecordingMarker : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::white, 2));
        painter.setBrush(UIColor::bannerRed());
        const double side = std::min(width(), height()) - 3;
        painter.drawEllipse(QRectF((width() - side) / 2, (height() - side) / 2, side, side));
    }
};

// A round call button with its caption below it.
QWidget *callControl(UIButton *button, StyledLabel *caption, QWidget *parent)
{
    auto *column = new QWidget(parent);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    button->setParent(column);
    button->setFixedSize(callButtonSide, callButtonSide);
    layout->addWidget(button, 0, Qt::AlignHCenter);
    caption->setParent(column);
    caption->setTextStyle(QStringLiteral("Caption1"));
    caption->setTextColor(Qt::white);
    caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    caption->setNumberOfLines(0);
    caption->setWordWrap(true);
    layout->addWidget(caption);
    column->setMinimumWidth(callButtonSide + 20);
    return column;
}

} // namespace

VideochatViewController::VideochatViewController()
    : delegate(OpenTokDelegate::current())
    , initialMicStatus(Platform::CaptureAuthorization::authorizationStatus(CaptureMediaType::audio))
    , playTogether(delegate, [this] { return session(); })
{
    watchPlayTogether();
}

VideochatViewController::~VideochatViewController()
{
    if (watchingWindow)
        qApp->removeEventFilter(this);
    if (idleTimerHeld)
        Platform::ScreenSaverInhibitor::shared().setIdleTimerDisabled(false);
}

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
    return isLandscape() ? QSize(130, 90) : QSize(90, 130);
}

QSize VideochatViewController::remoteVideoSize() const
{
    const QWidget *root = viewIfLoaded();
    if (!root)
        return {};
    if (isLandscape())
        return QSize(qRound(root->height() * 4.0 / 3.0), root->height());
    return QSize(root->width(), qRound(root->width() * 0.75));
}

void VideochatViewController::loadView()
{
    auto *root = new QWidget;
    root->setAutoFillBackground(true);
    UIViewExt::setBackgroundColor(root, Qt::black);

    greyView = new QWidget(root);
    UIViewExt::setBackgroundColor(greyView, QColor(0x2c, 0x2c, 0x2e));

    subscriberView = new QWidget(root);
    UIViewExt::setBackgroundColor(subscriberView, Qt::black);
    subscriberView->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    remoteVideoView = new VideoFrameView(subscriberView);
    // The pictures cover their whole frame: nothing beneath them is painted again with each frame.
    remoteVideoView->setAttribute(Qt::WA_OpaquePaintEvent);

    noVideoView = new QWidget(root);
    UIViewExt::setBackgroundColor(noVideoView, QColor(0x1c, 0x1c, 0x1e));
    auto *noVideoColumn = new QVBoxLayout(noVideoView);
    noVideoColumn->setContentsMargins(margin, margin, margin, margin);
    noVideoColumn->addStretch();
    profileImageView = new ActivityIndicatedImageView(noVideoView);
    profileImageView->setFixedSize(120, 120);
    profileImageView->setCornerRadius(60);
    UILayer::of(profileImageView)->setMasksToBounds(true);
    noVideoColumn->addWidget(profileImageView, 0, Qt::AlignHCenter);
    auto *nameLabel = new StyledLabel(QString(), noVideoView);
    nameLabel->setTextStyle(QStringLiteral("Title2"));
    nameLabel->setTextColor(Qt::white);
    nameLabel->setAlignment(Qt::AlignHCenter);
    nameLabel->setWordWrap(true);
    contactNameLabel = nameLabel;
    noVideoColumn->addWidget(contactNameLabel);
    noVideoColumn->addStretch();

    publisherView = new QWidget(root);
    UIViewExt::setBackgroundColor(publisherView, QColor(0x3a, 0x3a, 0x3c));
    publisherView->setCursor(Qt::OpenHandCursor);
    auto *ownLayout = new QVBoxLayout(publisherView);
    ownLayout->setContentsMargins(0, 0, 0, 0);
    ownVideoView = new VideoFrameView(publisherView);
    ownVideoView->setAttribute(Qt::WA_TransparentForMouseEvents);
    ownVideoView->setAttribute(Qt::WA_OpaquePaintEvent);
    ownLayout->addWidget(ownVideoView);
    publisherView->installEventFilter(this);

    buttonViewForAnimation = new BackgroundGradableView(root);
    auto *shade = new QVBoxLayout(buttonViewForAnimation);
    shade->setContentsMargins(margin, 2 * margin, margin, margin);
    buttonContainer = new QWidget(buttonViewForAnimation);
    shade->addWidget(buttonContainer);
    controlGrid = new QGridLayout(buttonContainer);
    controlGrid->setContentsMargins(0, 0, 0, 0);
    controlGrid->setHorizontalSpacing(8);
    controlGrid->setVerticalSpacing(12);

    toggleAudioButton = new UIButton;
    toggleAudioLabel = new StyledLabel;
    toggleVideoButton = new UIButton;
    toggleVideoLabel = new StyledLabel;
    flipCameraButton = new UIButton;
    flipCameraButton->setImage(callIcon(UIImageExt::flipCamera()));
    flipCameraLabel = new StyledLabel;
    endCallButton = new Button;
    endCallButton->setCornerRadius(callButtonSide / 2.0);
    endCallButton->setGradientAlpha(1.0f);
    auto *handset = new UIImageView(UIImageExt::callEnd(), endCallButton);
    handset->setAttribute(Qt::WA_TransparentForMouseEvents);
    handset->setGeometry(12, 12, callButtonSide - 24, callButtonSide - 24);
    endCallLabel = new StyledLabel;
    playTogetherButton = new Button;
    playTogetherButton->setImage(callIcon(UIImage::named(QStringLiteral("games_icon"))));
    playTogetherLabel = new StyledLabel;
    for (auto [button, caption] : {std::pair<UIButton *, StyledLabel *>{toggleAudioButton, toggleAudioLabel},
                                   {toggleVideoButton, toggleVideoLabel},
                                   {flipCameraButton, flipCameraLabel},
                                   {endCallButton, endCallLabel},
                                   {playTogetherButton, playTogetherLabel}})
        callControls.push_back({callControl(button, caption, buttonContainer), caption});
    // Shown once both sides have a game in common.
    playTogetherButton->parentWidget()->hide();

    recordButtonContainerView = new QWidget(root);
    auto *recordLayout = new QHBoxLayout(recordButtonContainerView);
    recordLayout->setContentsMargins(0, 0, 0, 0);
    startRecordingButton = new Button(recordButtonContainerView);
    recordLayout->addWidget(startRecordingButton);

    waitingForConsentView = new QWidget(root);
    UILayer::of(waitingForConsentView)->setCornerRadius(8);
    UILayer::of(waitingForConsentView)->setMasksToBounds(true);
    auto *waitingLayout = new QHBoxLayout(waitingForConsentView);
    waitingLayout->setContentsMargins(12, 8, 12, 8);
    auto *waiting = new StyledLabel(QString(), waitingForConsentView);
    waiting->setTextStyle(QStringLiteral("Headline"));
    waiting->setTextColor(Qt::white);
    waiting->setWordWrap(true);
    waiting->setAlignment(Qt::AlignCenter);
    waitingForConsentLabel = waiting;
    waitingLayout->addWidget(waitingForConsentLabel);
    waitingForConsentView->hide();

    recordingView = new RecordingMarker(root);
    recordingView->setFixedSize(22, 22);
    recordingView->setAccessibleName(LocalizedString::Videochat::Archive::callNowBeingRecorded());
    recordingView->setToolTip(LocalizedString::Videochat::Archive::callNowBeingRecorded());
    recordingView->hide();

    connect(toggleAudioButton, &QPushButton::clicked, this, [this] { onTapMicToggle(); });
    connect(toggleVideoButton, &QPushButton::clicked, this, [this] { onTapVideoToggle(); });
    connect(flipCameraButton, &QPushButton::clicked, this, [this] { onTapSwitchCamera(); });
    connect(endCallButton, &QPushButton::clicked, this, [this] { onTapEndCall(); });
    connect(startRecordingButton, &QPushButton::clicked, this, [this] { onTapStartRecording(); });
    connect(playTogetherButton, &QPushButton::clicked, this, [this] { onTapPlayTogether(); });

    setView(root);
}

void VideochatViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    if (auto *navigation = navigationController())
        navigation->setNavigationBarHidden(true);

    // An incoming call answered without the microphone starts muted.
    if (transfer->isIncoming && !enabledMicrophonePermission())
        muteForMissingMicrophone();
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

    buttonViewForAnimation->gradient(QColor(Qt::black), QPointF(0.5, 1), QColor(Qt::transparent), QPointF(0.5, 0), 0.5f,
                                     false);

    const auto &user = transfer->user;
    profileImageView->loadImage(user ? user->mediaKey() : std::nullopt, QStringLiteral("192s.jpg"));
    contactNameLabel->setText(user ? user->firstName().value_or(QString()) : QString());

    const auto subscriber = delegate->subscriber;
    const auto stream = subscriber ? subscriber->stream() : nullptr;
    noVideoView->setVisible(!(stream && stream->hasVideo));

    startRecordingButton->setVisible(recordingAllowed());
    startRecordingButton->setTitle(LocalizedString::Videochat::Archive::record());
    startRecordingButton->setBackground(UIColor::brand());
    startRecordingButton->addShadow(2, Qt::black, QSizeF(0, 3), 0.2f);

    UILayer::of(waitingForConsentView)->setBackgroundColor(UIColor::brand());
    waitingForConsentLabel->setText(LocalizedString::Videochat::Archive::waitingForConsent());
    flipCameraLabel->setText(LocalizedString::Videochat::flipCamera());
    flipCameraButton->setAccessibilityLabel(LocalizedString::Videochat::flipCamera());
    updateFlipCamera();
    if (const auto source = delegate->publisher())
        source->setCamerasChanged(Platform::guarded(weak_from_this(), [this] { updateFlipCamera(); }));
    endCallLabel->setText(LocalizedString::Videochat::callEnd());
    endCallButton->setAccessibilityLabel(LocalizedString::Videochat::callEnd());
    playTogetherLabel->setText(LocalizedString::Videochat::playTogether());
    playTogetherButton->setAccessibilityLabel(LocalizedString::Videochat::playTogether());
    playTogetherButton->setBackground(UIColor::playTogetherGreenDark());
    playTogetherButton->setCornerRadius(callButtonSide / 2.0);
    handlePlayTogetherEnabledGames();

    registerForNotifications();

    if (transfer->videochat)
        for (auto &chat : ProviderDelegate::shared().chats)
            if (chat.videochat.chatID == transfer->videochat->chatID) {
                chat.markAnswered();
                break;
            }

    if (Defaults::affiliate() == Affiliate::corvana) {
        endCallButton->setTopColor(UIColor::brandGradientTop());
        endCallButton->setBottomColor(UIColor::brandGradientBottom());
    } else {
        endCallButton->setTopColor(UIColor::gradientTopRed());
        endCallButton->setBottomColor(UIColor::gradientBottomRed());
    }
    // Filled with the gradient's lower colour beneath the gradient.
    endCallButton->setBackground(*endCallButton->bottomColor());
    refreshFrames();
}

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
    idleTimerHeld = true;
    Platform::ScreenSaverInhibitor::shared().setReason(LocalizedString::Videochat::title());
    Platform::ScreenSaverInhibitor::shared().setIdleTimerDisabled(true);
    registerForNotifications();
    // A window gives its keyboard focus to its first control, here a button of the bar, which stays while the
    // keyboard is on it: the screen itself takes the focus until the person moves it there.
    if (const QWidget *focused = view()->window()->focusWidget();
        !focused || buttonContainer->isAncestorOf(focused) || !view()->isAncestorOf(focused))
        view()->setFocus(Qt::OtherFocusReason);
    hideButtons(5000);
    watchWindow(true);
    watchingFrames = true;
    refreshFrames();
}

void VideochatViewController::viewDidDisappear(bool animated)
{
    UIViewController::viewDidDisappear(animated);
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
    watchingFrames = false;
    watchFrames();
}

void VideochatViewController::viewDidLayoutSubviews()
{
    UIViewController::viewDidLayoutSubviews();
    layoutVideos();
}

void VideochatViewController::layoutVideos()
{
    QWidget *root = viewIfLoaded();
    if (!root)
        return;
    const QRect bounds = root->rect();
    const QSize video = remoteVideoSize();
    const QRect videoFrame(QPoint((bounds.width() - video.width()) / 2, (bounds.height() - video.height()) / 2), video);
    // The grey strip fills what a tall window leaves below the picture; a wide window shows black around it.
    greyView->setVisible(!isLandscape());
    greyView->setGeometry(bounds);
    subscriberView->setGeometry(isLandscape() ? bounds : videoFrame.adjusted(0, 0, 0, 0));
    remoteVideoView->setGeometry(isLandscape() ? videoFrame : QRect(QPoint(), video));
    noVideoView->setGeometry(bounds);

    placeButtonBar();

    const QSize own = publisherViewSize();
    const QRect recordFrame = recordButtonContainerView->geometry();
    const QPointF fallback(bounds.width() - margin - own.width() / 2.0,
                           std::max(recordFrame.bottom(), margin) + margin + own.height() / 2.0);
    QPointF centre = publisherCenter.value_or(fallback);
    const double minX = own.width() / 2.0 + dragPadding, maxX = bounds.width() - own.width() / 2.0 - dragPadding;
    const double minY = own.height() / 2.0 + dragPadding, maxY = bounds.height() - own.height() / 2.0 - dragPadding;
    centre.setX(std::clamp(centre.x(), minX, std::max(minX, maxX)));
    centre.setY(std::clamp(centre.y(), minY, std::max(minY, maxY)));
    publisherView->setGeometry(QRect(qRound(centre.x() - own.width() / 2.0), qRound(centre.y() - own.height() / 2.0),
                                     own.width(), own.height()));

    const QSize marker = recordingView->size();
    recordingView->move(margin, margin);
    // From the label itself: a banner that has never been shown has no laid-out size yet.
    const QMargins padding = waitingForConsentView->layout()->contentsMargins();
    const int labelWidth =
        std::min(bounds.width() - 2 * (margin + marker.width() + 8) - padding.left() - padding.right(),
                 waitingForConsentLabel->fontMetrics().horizontalAdvance(waitingForConsentLabel->text()) + 2);
    const int labelHeight = waitingForConsentLabel->heightForWidth(labelWidth);
    const QSize waiting(labelWidth + padding.left() + padding.right(),
                        std::max(labelHeight, waitingForConsentLabel->fontMetrics().height()) + padding.top()
                            + padding.bottom());
    waitingForConsentView->setGeometry((bounds.width() - waiting.width()) / 2, margin, waiting.width(),
                                       waiting.height());
}

void VideochatViewController::placeButtonBar()
{
    QWidget *root = viewIfLoaded();
    if (!root)
        return;
    const QRect bounds = root->rect();
    flowControls(bounds.width() - 2 * margin);
    QLayout *shade = buttonViewForAnimation->layout();
    const int height =
        shade->hasHeightForWidth() ? shade->totalHeightForWidth(bounds.width()) : shade->totalSizeHint().height();
    const int top = buttonsHidden ? bounds.height() : bounds.height() - height;
    buttonViewForAnimation->setGeometry(0, top, bounds.width(), height);

    const QSize record = recordButtonContainerView->sizeHint();
    recordButtonContainerView->setGeometry(bounds.width() - margin - record.width(),
                                           buttonsHidden ? -record.height() - margin : margin, record.width(),
                                           record.height());
}

void VideochatViewController::flowControls(int width)
{
    // Each control is as wide as its caption's longest word, so no word is ever broken; controls that do not fit
    // beside each other go on to a second row.
    int needed = callButtonSide + 20;
    std::vector<QWidget *> shown;
    // The toggles' captions change with their state: room for either.
    const QString alternatives =
        QStringList{LocalizedString::Videochat::audioMute(), LocalizedString::Videochat::audioUnmute(),
                    LocalizedString::Videochat::cameraOn(), LocalizedString::Videochat::cameraOff()}
            .join(QLatin1Char(' '));
    const QFontMetrics metrics(toggleAudioLabel->font());
    for (const QString &word : alternatives.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        needed = std::max(needed, metrics.horizontalAdvance(word) + 8);
    for (const auto &[column, caption] : callControls) {
        if (column->isHidden())
            continue;
        shown.push_back(column);
        for (const QString &word : caption->text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
            needed = std::max(needed, QFontMetrics(caption->font()).horizontalAdvance(word) + 8);
    }
    const int spacing = controlGrid->horizontalSpacing();
    const int perRow = std::clamp((width + spacing) / (needed + spacing), 1, std::max(1, int(shown.size())));
    if (perRow == controlsPerRow && needed == controlWidth)
        return;
    controlsPerRow = perRow;
    controlWidth = needed;
    for (QWidget *column : shown)
        controlGrid->removeWidget(column);
    for (int column = 0; column < controlGrid->columnCount(); ++column)
        controlGrid->setColumnStretch(column, 0);
    for (size_t at = 0; at < shown.size(); ++at) {
        shown[at]->setMinimumWidth(needed);
        controlGrid->addWidget(shown[at], int(at) / perRow, int(at) % perRow, Qt::AlignTop);
    }
    for (int column = 0; column < perRow; ++column)
        controlGrid->setColumnStretch(column, 1);
}

// While the screen is up, the videos follow their pictures: the client calls back with each new one.
void VideochatViewController::watchFrames()
{
    const auto subscriber = watchingFrames ? delegate->subscriber : nullptr;
    const auto own = watchingFrames ? delegate->publisher() : nullptr;
    // Moves the frame listener from the stream watched so far to the one to watch now.
    const auto watch = [this](auto &watchedStream, const auto &stream) {
        if (const auto watched = watchedStream.lock(); watched != stream) {
            if (watched)
                watched->setFrameListener({});
            if (stream)
                stream->setFrameListener(Platform::guarded(weak_from_this(), [this] { refreshFrames(); }));
            watchedStream = stream;
        }
    };
    watch(watchedSubscriber, subscriber);
    watch(watchedPublisher, own);
}

template <class Stream>
void VideochatViewController::showNewest(Stream &stream, VideoFrameView &view)
{
    stream.setFrameBox(view.frameBox());
    if (const auto picture = stream.latestPicture()) {
        if (picture != view.currentPicture())
            view.showPicture(picture);
    } else if (const QImage frame = stream.latestFrame();
               !frame.isNull() && frame.cacheKey() != view.currentFrame().cacheKey()) {
        view.showFrame(frame);
    }
}

void VideochatViewController::refreshFrames()
{
    if (!isViewLoaded())
        return;
    watchFrames();
    // Only a new picture is painted. The pictures are made at the views' sizes, so that painting scales nothing.
    if (const auto subscriber = delegate->subscriber)
        showNewest(*subscriber, *remoteVideoView);
    if (const auto own = delegate->publisher(); own && publisherView->isVisible())
        showNewest(*own, *ownVideoView);
}

bool VideochatViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == publisherView) {
        auto *mouse = dynamic_cast<QMouseEvent *>(event);
        if (mouse && event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
            dragFrom = mouse->globalPosition();
            publisherView->setCursor(Qt::ClosedHandCursor);
            return true;
        }
        if (mouse && event->type() == QEvent::MouseMove && dragFrom) {
            dragPublisherView(mouse->globalPosition() - *dragFrom);
            dragFrom = mouse->globalPosition();
            return true;
        }
        if (mouse && event->type() == QEvent::MouseButtonRelease && dragFrom) {
            dragFrom.reset();
            publisherView->setCursor(Qt::OpenHandCursor);
            return true;
        }
    }
    if (watchingWindow && isViewLoaded()) {
        const auto type = event->type();
        if (type == QEvent::MouseMove || type == QEvent::MouseButtonPress || type == QEvent::FocusIn) {
            auto *widget = qobject_cast<QWidget *>(watched);
            QWidget *root = viewIfLoaded();
            const bool inScreen = widget && (widget == root || root->isAncestorOf(widget));
            // A click where a hidden control sits acts on it as it brings the bar back: the person aimed at it.
            if (inScreen && type == QEvent::MouseButtonPress && clickHiddenControl(*widget, *event))
                return true;
            // Tabbing into the hidden bar brings it back too.
            if (inScreen && (type != QEvent::FocusIn || buttonContainer->isAncestorOf(widget)))
                onTapScreen();
        }
    }
    return UIViewController::eventFilter(watched, event);
}

void VideochatViewController::dragPublisherView(const QPointF &by)
{
    QWidget *root = viewIfLoaded();
    if (!root)
        return;
    publisherCenter = QRectF(publisherView->geometry()).center() + by;
    layoutVideos();
}

void VideochatViewController::watchWindow(bool watching)
{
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
    const bool enabled = delegate->toggleAudio();
    personToggledAudio = true;
    log(AnalyticsEvent::videochatMicrophoneToggle(enabled));
    setAudioButtonImage(enabled);
}

void VideochatViewController::onTapVideoToggle()
{
    if (!enabledCameraPermission()) {
        presentPermissionAlert(CaptureMediaType::video, CallDirection::inbound, weak_from_this());
        return;
    }
    const bool enabled = delegate->toggleVideo();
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

bool VideochatViewController::clickHiddenControl(QWidget &pressed, QEvent &event)
{
    auto *mouse = dynamic_cast<QMouseEvent *>(&event);
    QWidget *root = viewIfLoaded();
    // A press on the bar itself (still sliding away) reaches its control as it is.
    if (!buttonsHidden || !mouse || mouse->button() != Qt::LeftButton || !root || &pressed == buttonViewForAnimation
        || buttonViewForAnimation->isAncestorOf(&pressed))
        return false;
    // Where the press would be on the bar in its shown place: the controls sit at the same place within it.
    const QPoint inRoot = root->mapFromGlobal(mouse->globalPosition().toPoint());
    const QPoint inBar(inRoot.x(), inRoot.y() - (root->height() - buttonViewForAnimation->height()));
    if (!buttonViewForAnimation->rect().contains(inBar))
        return false;
    QWidget *hit = buttonViewForAnimation->childAt(inBar);
    auto *control = qobject_cast<QAbstractButton *>(hit);
    while (hit && !control && hit != buttonViewForAnimation) {
        hit = hit->parentWidget();
        control = qobject_cast<QAbstractButton *>(hit);
    }
    if (!control || !control->isVisibleTo(buttonViewForAnimation) || !control->isEnabled())
        return false;
    animateButtons();
    control->click();
    return true;
}

void VideochatViewController::updateFlipCamera()
{
    const auto source = delegate->publisher();
    const bool flips = source && source->cameraCount() > 1;
    flipCameraButton->setEnabled(flips);
    flipCameraLabel->setEnabled(flips);
}

void VideochatViewController::onTapScreen()
{
    animateButtons();
}

void VideochatViewController::animateButtons()
{
    if (!buttonsHidden)
        return;
    buttonsHidden = false;
    slideButtonBar(0.5);
    hideButtons(5000);
}

void VideochatViewController::slideButtonBar(double seconds)
{
    // Measured where the bar's state puts it, then moved there from where it is.
    QWidget *bar = buttonViewForAnimation;
    QWidget *record = recordButtonContainerView;
    const QRect barFrom = bar->geometry(), recordFrom = record->geometry();
    placeButtonBar();
    const QRect barTo = bar->geometry(), recordTo = record->geometry();
    bar->setGeometry(barFrom);
    record->setGeometry(recordFrom);
    UIViewAnimation::animate(seconds, [bar, record, barTo, recordTo](UIAnimator &animator) {
        animator.setFrame(bar, barTo);
        animator.setFrame(record, recordTo);
    });
}

void VideochatViewController::hideButtons(int afterMilliseconds)
{
    Platform::DateFormatEnvironment::singleShot(std::chrono::milliseconds(afterMilliseconds), this, [this] {
        if (buttonsHidden || !isViewLoaded())
            return;
        // The bar stays while the keyboard is on one of its controls, or the pointer over it.
        const QWidget *focused = QApplication::focusWidget();
        const bool pointerOnBar =
            buttonViewForAnimation->underMouse()
            || buttonViewForAnimation->rect().contains(buttonViewForAnimation->mapFromGlobal(QCursor::pos()));
        if ((focused && buttonContainer->isAncestorOf(focused))
            || (pointerOnBar && buttonViewForAnimation->isVisible())) {
            hideButtons(5000);
            return;
        }
        buttonsHidden = true;
        slideButtonBar(1.5);
    });
}

void VideochatViewController::setAudioButtonImage(std::optional<bool> enabled)
{
    const bool on = enabled.value_or(delegate->isAudioEnabled());
    toggleAudioButton->setImage(callIcon(UIImageExt::audio(on)));
    const QString caption = on ? LocalizedString::Videochat::audioMute() : LocalizedString::Videochat::audioUnmute();
    toggleAudioLabel->setText(caption);
    toggleAudioButton->setAccessibilityLabel(caption);
}

void VideochatViewController::setVideoButtonImage(bool enabled)
{
    toggleVideoButton->setImage(callIcon(UIImageExt::video(enabled)));
    const QString caption = enabled ? LocalizedString::Videochat::cameraOff() : LocalizedString::Videochat::cameraOn();
    toggleVideoLabel->setText(caption);
    toggleVideoButton->setAccessibilityLabel(caption);
}

void VideochatViewController::safeAddSubscriberView()
{
    if (delegate->subscriber)
        addSubscriber();
}

void VideochatViewController::addSubscriber()
{
    UIViewExt::setBackgroundColor(subscriberView, Qt::black);
    remoteVideoView->show();
    layoutVideos();
    refreshFrames();
}

// Notifications.

void VideochatViewController::registerForNotifications()
{
    registerFor(NotificationNameExt::openTokSessionDidDisconnect(),
                [this](const std::any &object) { sessionDidDisconnect(object); });
    registerFor(NotificationNameExt::openTokSessionConnectionDestroyed(),
                [this](const std::any &object) { sessionConnectionDestroyed(object); });
    registerFor(NotificationNameExt::openTokSubsciberDidConnectToStream(),
                [this](const std::any &object) { subscriberDidConnectToStream(object); });
    registerFor(NotificationNameExt::opentokSubscriberVideoEnabled(), [this]() { subscriberVideoEnabled(); });
    registerFor(NotificationNameExt::opentokSubscriberVideoDisabled(), [this]() { subscriberVideoDisabled(); });
    registerFor(NotificationNameExt::openTokSessionStreamCreated(),
                [this](const std::any &object) { sessionStreamCreated(object); });
    registerFor(NotificationNameExt::opentokPublisherAudioToggle(), [this]() { handleAudioToggle(); });
    registerFor(NotificationNameExt::opentokSubscriberVideoDisableWarning(),
                [this]() { subscriberVideoDisabledWarning(); });
    registerFor(NotificationNameExt::videochatEnd(), [this](const std::any &object) { videochatEnd(object); });
    registerFor(NotificationNameExt::videochatAnsweredError(),
                [this](const std::any &object) { videochatAnsweredError(object); });
    registerFor(NotificationNameExt::openTokSessionReceivedSignal(),
                [this](const std::any &object) { sessionReceivedSignal(object); });
    playTogether.registerForNotifications();
}

void VideochatViewController::unregisterForNotifications()
{
    for (const auto &name :
         {NotificationNameExt::openTokSessionDidDisconnect(), NotificationNameExt::openTokSessionConnectionDestroyed(),
          NotificationNameExt::openTokSubsciberDidConnectToStream(),
          NotificationNameExt::opentokSubscriberVideoEnabled(), NotificationNameExt::opentokSubscriberVideoDisabled(),
          NotificationNameExt::openTokSessionStreamCreated(), NotificationNameExt::opentokPublisherAudioToggle(),
          NotificationNameExt::opentokSubscriberVideoDisableWarning(), NotificationNameExt::videochatEnd(),
          NotificationNameExt::videochatAnsweredError(), NotificationNameExt::openTokSessionReceivedSignal()})
        unregisterFrom(name);
    playTogether.unregisterForNotifications();
}

bool VideochatViewController::isThisSession(const std::any &object) const
{
    const auto *posted = std::any_cast<std::shared_ptr<Platform::VideoSession>>(&object);
    const auto own = session();
    return posted && *posted && own && (*posted)->sessionId() == own->sessionId();
}

void VideochatViewController::subscriberDidConnectToStream(const std::any &object)
{
    std::shared_ptr<Platform::VideoSubscriber> subscriber;
    if (const auto *posted = std::any_cast<std::shared_ptr<Platform::VideoSubscriber>>(&object))
        subscriber = *posted;
    MainQueue::async(Platform::guarded(weak_from_this(), [this, subscriber] {
        safeAddSubscriberView();
        if (transfer->isIncoming) {
            const bool camera = enabledCameraPermission();
            const bool on = camera && !personSwitchedVideoOff;
            publisherView->setVisible(on);
            delegate->setVideoEnabled(on);
            setVideoButtonImage(delegate->isVideoEnabled());
        }
        const auto stream = subscriber ? subscriber->stream() : nullptr;
        noVideoView->setVisible(!(stream && stream->hasVideo));
        setAudioButtonImage();
    }));
}

void VideochatViewController::subscriberVideoEnabled()
{
    MainQueue::async(Platform::guarded(weak_from_this(), [this] {
        noVideoView->hide();
        if (!transfer->isIncoming)
            return;
        setupPublisherVideoViews();
        if (!enabledMicrophonePermission())
            muteForMissingMicrophone();
        else
            switchOnMicrophoneIfUsable();
    }));
}

void VideochatViewController::muteForMissingMicrophone()
{
    setAudioButtonImage(false);
    delegate->setAudioEnabled(false);
    if (microphoneCheck)
        return;
    // A microphone can become usable during the call (another program lets it go, one is plugged in, access is
    // granted): the call hears it from then on, unless the person has chosen by then.
    microphoneCheck = Platform::DateFormatEnvironment::repeating(std::chrono::seconds(2), this,
                                                                 [this] { switchOnMicrophoneIfUsable(); });
}

void VideochatViewController::switchOnMicrophoneIfUsable()
{
    if (!microphoneCheck)
        return;
    if (!personToggledAudio && !callEnded) {
        if (!enabledMicrophonePermission())
            return;
        setAudioButtonImage(true);
        delegate->setAudioEnabled(true);
    }
    microphoneCheck->cancel();
    microphoneCheck.reset();
}

void VideochatViewController::subscriberVideoDisabled()
{
    MainQueue::async(Platform::guarded(weak_from_this(), [this] { noVideoView->show(); }));
}

void VideochatViewController::sessionStreamCreated(const std::any &object)
{
    const auto *created = std::any_cast<OpenTokSessionStreamCreatedNotification>(&object);
    const auto own = session();
    if (!created || !created->session || !created->stream || !own || created->session->sessionId() != own->sessionId())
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

void VideochatViewController::sessionDidDisconnect(const std::any &object)
{
    if (!isThisSession(object))
        return;
    // A session lost on its own ends the call in call control too, so no call is left behind the closed screen.
    if (transfer->videochat)
        delegate->disconnect(*transfer->videochat);
    onCallEnded();
}

void VideochatViewController::sessionConnectionDestroyed(const std::any &object)
{
    if (!isThisSession(object))
        return;
    if (transfer->videochat)
        delegate->disconnect(*transfer->videochat);
    onCallEnded();
}

void VideochatViewController::videochatEnd(const std::any &object)
{
    const auto *chat = std::any_cast<ProviderDelegate::Chat>(&object);
    if (!chat || !transfer->videochat || chat->videochat.chatID != transfer->videochat->chatID)
        return;
    log(AnalyticsEvent::videochatEnd());
    delegate->disconnect(*transfer->videochat);
    onCallEnded();
}

void VideochatViewController::videochatAnsweredError(const std::any &object)
{
    MainQueue::async(Platform::guarded(weak_from_this(), [this] {
        (new Banner(LocalizedString::Videochat::Error::answer(), UIColor::bannerRed()))->present(this, 5);
    }));
    videochatEnd(object);
}

void VideochatViewController::sessionReceivedSignal(const std::any &object)
{
    const auto *status = std::any_cast<ArchiveStatus>(&object);
    if (!status)
        return;
    MainQueue::async(Platform::guarded(weak_from_this(), [this, status = *status] {
        switch (status) {
        case ArchiveStatus::pending:
            Log::info(QStringLiteral("Archive status: Pending"));
            break;
        case ArchiveStatus::requested:
            Log::info(QStringLiteral("Archive status: Requested"));
            waitingForConsentView->show();
            startRecordingButton->hide();
            break;
        case ArchiveStatus::started:
            Log::info(QStringLiteral("Archive status: Started"));
            recordingView->show();
            startRecordingButton->hide();
            waitingForConsentView->hide();
            (new Banner(LocalizedString::Videochat::Archive::callNowBeingRecorded(), UIColor::bannerBlue()))
                ->present(this, 5);
            isArchiving = true;
            break;
        case ArchiveStatus::rejected:
            Log::info(QStringLiteral("Archive status: Rejected"));
            waitingForConsentView->hide();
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
    startRecordingButton->hide();
    waitingForConsentView->show();
    layoutVideos();
    delegate->startArchive(transfer->videochat, Platform::guarded(weak_from_this(), [this](const std::any &) {
                               waitingForConsentView->hide();
                               startRecordingButton->setVisible(recordingAllowed());
                           }));
}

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
                                             ProviderDelegate::shared().endCallReason = VideochatEndReason::hangup;
                                             if (transfer->videochat)
                                                 delegate->disconnect(*transfer->videochat);
                                             onCallEnded();
                                             VideochatStatusTimer::current().invalidateTimerIfValid();
                                         })));
    alert->addAction(UIAlertAction::make(LocalizedString::Videochat::endCallCancel(), UIAlertAction::Style::cancel));
    endConfirmation = alert;
    presentOnTop(alert, true);
}

void VideochatViewController::onCallEnded()
{
    callEnded = true;
    // Nothing of playing together outlives the call: its questions close and the room check stops.
    closeGameAlerts();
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
                    MainQueue::async(Platform::guarded(weak_from_this(), [this] { closingStep(); }));
                }));
            }));
        return;
    }
    MainQueue::async(Platform::guarded(weak_from_this(), [this] { closingStep(); }));
}

void VideochatViewController::closingStep()
{
    TopLevelPresentable::destroySafeWindow(*this);
    // Only a screen that a placed call's outgoing flow handed over leads to the feedback form, and once.
    const bool placed = transfer && !transfer->isIncoming;
    if (delegate->showFeedbackPrompt && placed && feedbackUnwind && !isSegueingForFeedback) {
        isSegueingForFeedback = true;
        feedbackUnwind(*this);
    } else if (!isSegueingForFeedback) {
        closeCallFlow(true);
    }
    delegate->clearPlayTogetherManager();
    delegate->activeConnection.reset();
}

void VideochatViewController::closeCallFlow(bool animated)
{
    // The call's screens go, together with whatever they present, and never the screen they came over.
    UIViewController *flow = navigationController();
    if (!flow)
        flow = this;
    flow = flow->rootAncestor();
    UIViewController *presenter = flow->presentingViewController();
    if (!presenter) {
        // A flow that is its desktop window's own root closes with that window.
        if (UIWindow *shown = flow->window();
            shown && shown->isDesktopWindow() && shown->rootViewController().get() == flow)
            shown->setHidden(true);
        return;
    }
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
                                             startRecordingButton->setVisible(recordingAllowed());
                                             layoutVideos();
                                         })));
    // Over the call, in the call's own window, so the screen stays up beneath it.
    presentOnTop(alert, true);
}

// Playing together.

void VideochatViewController::watchPlayTogether()
{
    playTogether.gamesChanged = [this] { handlePlayTogetherEnabledGames(); };
    playTogether.stateChanged = [this] {
        if (const auto state = playTogether.state())
            togglePlayTogetherButton(*state);
    };
    playTogether.invited = [this](const Room &room) { showInvitation(room); };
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
    if (!isViewLoaded())
        return;
    const bool shown = playTogether.isAvailable();
    QWidget *column = playTogetherButton->parentWidget();
    if (column->isHidden() != shown)
        return;
    column->setVisible(shown);
    // The controls flow again around the one that came or went.
    controlsPerRow = 0;
    placeButtonBar();
}

bool VideochatViewController::isPlayTogetherPulsing() const
{
    return pulse && pulse->state() == QAbstractAnimation::Running;
}

void VideochatViewController::togglePlayTogetherButton(PlayTogetherButtonState state)
{
    switch (state) {
    case PlayTogetherButtonState::Ready:
        animatePlayTogetherButton(false);
        playTogetherButton->setEnabled(true);
        playTogetherButton->setBackground(UIColor::playTogetherGreenDark());
        playTogetherLabel->setText(LocalizedString::Videochat::playTogether());
        break;
    case PlayTogetherButtonState::Paused:
        animatePlayTogetherButton(false);
        // The grey wins over the return to green.
        if (pulseEnd)
            pulseEnd->stop();
        playTogetherButton->setEnabled(false);
        playTogetherButton->setBackground(UIColor::disabledGrey());
        break;
    case PlayTogetherButtonState::Active:
        animatePlayTogetherButton(true);
        playTogetherButton->setEnabled(true);
        playTogetherLabel->setText(LocalizedString::Games::backToGame());
        break;
    }
    playTogetherButton->setAccessibilityLabel(playTogetherLabel->text());
    placeButtonBar();
}

void VideochatViewController::animatePlayTogetherButton(bool animate)
{
    auto colourTo = [this](QVariantAnimation *animation) {
        connect(animation, &QVariantAnimation::valueChanged, playTogetherButton,
                [button = playTogetherButton](const QVariant &value) { button->setBackground(value.value<QColor>()); });
    };
    if (animate) {
        if (pulseEnd)
            pulseEnd->stop();
        if (!pulse) {
            // Half a second to the light green and half a second back, again and again.
            pulse = new QVariantAnimation(playTogetherButton);
            pulse->setDuration(1000);
            pulse->setStartValue(UIColor::playTogetherGreenDark());
            pulse->setKeyValueAt(0.5, UIColor::playTogetherGreenLight());
            pulse->setEndValue(UIColor::playTogetherGreenDark());
            pulse->setEasingCurve(QEasingCurve::InOutQuad);
            pulse->setLoopCount(-1);
            colourTo(pulse);
        }
        playTogetherButton->setBackground(UIColor::playTogetherGreenDark());
        pulse->start();
        return;
    }
    if (!isPlayTogetherPulsing())
        return;
    pulse->stop();
    if (!pulseEnd) {
        pulseEnd = new QVariantAnimation(playTogetherButton);
        pulseEnd->setDuration(500);
        pulseEnd->setEasingCurve(QEasingCurve::InOutQuad);
        colourTo(pulseEnd);
    }
    pulseEnd->setStartValue(playTogetherButton->background());
    pulseEnd->setEndValue(UIColor::playTogetherGreenDark());
    pulseEnd->start();
}

void VideochatViewController::closeGameAlerts()
{
    for (const auto &weak : gameAlerts)
        if (const auto alert = weak.lock(); alert && !alert->isBeingDismissed())
            if (const auto presenter = alert->presentingViewController())
                presenter->dismiss(false);
    gameAlerts.clear();
}

void VideochatViewController::onTapPlayTogether()
{
    if (callEnded || playTogether.backToGame())
        return;
    auto alert = std::make_shared<UIAlertController>(LocalizedString::Games::playTogetherInviteTitle(), QString(),
                                                     UIAlertController::Style::alert);
    for (const QString &game : mutualGames())
        alert->addAction(UIAlertAction::make(
            LocalizedString::Games::playGame(LocalizedString::Games::localizedGame(game)),
            UIAlertAction::Style::defaultStyle,
            Platform::guarded(weak_from_this(), [this, game](UIAlertAction &) { playTogether.invite(game); })));
    alert->addAction(UIAlertActionExt::noThanks(UIAlertAction::Style::destructive, [](UIAlertAction &) {
        log(AnalyticsEvent::videochatPlayTogetherCancel());
    }));
    gameAlerts.push_back(alert);
    // In the call's window, where the person is looking.
    presentOnTop(alert, true);
    log(AnalyticsEvent::videochatPlayTogetherOpen());
}

void VideochatViewController::showInvitation(const Room &room)
{
    auto alert = UIAlertControllerExt::make(
        LocalizedString::Games::gameInvitation(),
        LocalizedString::Games::youHaveBeenInvited(LocalizedString::Games::localizedGame(room.game)), std::nullopt,
        false, std::nullopt, false, {}, {});
    alert->addAction(UIAlertAction::make(
        LocalizedString::Games::decline(), UIAlertAction::Style::destructive,
        Platform::guarded(weak_from_this(), [this, room](UIAlertAction &) { playTogether.decline(room); })));
    alert->addAction(UIAlertAction::make(
        LocalizedString::Games::accept(), UIAlertAction::Style::defaultStyle,
        Platform::guarded(weak_from_this(), [this, room](UIAlertAction &) { playTogether.accept(room); })));
    gameAlerts.push_back(alert);
    presentOnTop(alert, true);
}

void VideochatViewController::openGame(const Room &room, const QStringList &extra)
{
    const auto games = AppFeatures::shared().games;
    if (!games)
        return;
    const auto self = std::static_pointer_cast<VideochatViewController>(shared_from_this());
    games->openGameInCall(GameInCallData{room, extra, std::weak_ptr<GameDashboardDelegate>(self)});
}

void VideochatViewController::handleDismiss()
{
    if (!callEnded)
        playTogether.gameScreenClosed();
}
