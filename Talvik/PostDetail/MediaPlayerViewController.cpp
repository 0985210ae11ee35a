#include "Talvik/PostDetail/MediaPlayerViewController.h"

#include "Core/Localization/Categories/Media.h"
#include "Core/Localization/Categories/Post.h"
#include "Core/Localization/LocalizedString.h"
#include "Core/Module/Notification/NotificationName.h"
#include "Core/Queue/MainQueue.h"
#include "Platform/Media/MediaPlayer.h"
#include "Platform/UI/UIActivityIndicatorView.h"
#include "Platform/UI/UIButton.h"
#include "Talvik/UI/Font/UIFontStyle.h"
#include "Talvik/UI/Image/UIImageNamed.h"
#include "Talvik/UI/Video/VideoFrameView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QShortcut>
#include <QSlider>
#include <QVBoxLayout>

#include <utility>

namespace {

// The player whose video plays in the small window, if any.
std::weak_ptr<UIViewController> &smallWindowPlayer()
{
    static std::weak_ptr<UIViewController> player;
    return player;
}

QString clock(qint64 milliseconds)
{
    const qint64 seconds = milliseconds / 1000;
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

MediaPlayerViewController::MediaPlayerViewController(const QUrl &source)
    : url(source)
{
}

MediaPlayerViewController::~MediaPlayerViewController()
{
    Platform::NotificationCenter::defaultCenter().removeObserver(logoutObserver);
    if (pipWindow)
        pipWindow->deleteLater();
}

void MediaPlayerViewController::loadView()
{
    auto *root = new QWidget;
    root->setAutoFillBackground(true);
    QPalette dark = root->palette();
    dark.setColor(QPalette::Window, Qt::black);
    dark.setColor(QPalette::WindowText, Qt::white);
    root->setPalette(dark);
    auto *column = new QVBoxLayout(root);
    column->setContentsMargins(0, 0, 0, 0);

    // The way out of the full-screen player, by mouse or by Esc, in the top corner where a player has it.
    auto *top = new QHBoxLayout;
    top->setContentsMargins(12, 12, 12, 0);
    closer = new UIButton(root);
    closer->setTitle(LocalizedString::close());
    closer->setTitleFont(UIFont::subheadline());
    closer->setTitleColor(Qt::white);
    top->addWidget(closer);
    connect(closer, &UIButton::clicked, this, &MediaPlayerViewController::close);
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), root), &QShortcut::activated, this,
            &MediaPlayerViewController::close);
    top->addStretch();
    column->addLayout(top);

    videoArea = new QWidget(root);
    auto *area = new QVBoxLayout(videoArea);
    area->setContentsMargins(0, 0, 0, 0);
    column->addWidget(videoArea, 1);
    video = new VideoFrameView(videoArea);
    area->addWidget(video);

    // The seek bar has a row of its own with the time, so that it keeps its room however large the text is; the
    // buttons and the volume go below it.
    auto *position = new QHBoxLayout;
    position->setContentsMargins(12, 8, 12, 0);
    seekBar = new QSlider(Qt::Horizontal, root);
    seekBar->setAccessibleName(LocalizedString::Media::position());
    // Positions are milliseconds: the arrow keys go five seconds, Page Up and Page Down fifteen.
    seekBar->setSingleStep(5000);
    seekBar->setPageStep(15000);
    position->addWidget(seekBar, 1);
    timeLabel = new QLabel(root);
    timeLabel->setFont(UIFont::footnote());
    position->addWidget(timeLabel);
    waitingView = new UIActivityIndicatorView(root);
    waitingView->setColor(Qt::white);
    position->addWidget(waitingView);
    column->addLayout(position);

    auto *controls = new QHBoxLayout;
    controls->setContentsMargins(12, 4, 12, 12);
    playPause = new UIButton(root);
    playPause->setTitleFont(UIFont::subheadline());
    playPause->setAdjustsImageSizeForAccessibilityContentSizeCategory(true);
    playPause->setTitleColor(Qt::white);
    controls->addWidget(playPause);
    controls->addStretch();
    volumeBar = new QSlider(Qt::Horizontal, root);
    volumeBar->setAccessibleName(LocalizedString::Media::volume());
    volumeBar->setRange(0, 100);
    volumeBar->setMaximumWidth(80);
    controls->addWidget(volumeBar);
    pip = new UIButton(root);
    pip->setTitle(LocalizedString::Media::pictureInPicture());
    pip->setTitleFont(UIFont::subheadline());
    pip->setAccessibilityLabel(LocalizedString::Media::pictureInPictureName());
    pip->setTitleColor(Qt::white);
    pip->setVisible(allowsPictureInPicturePlayback);
    controls->addWidget(pip);
    column->addLayout(controls);
    setView(root);

    // Without a sound device the player plays the picture alone.
    mediaPlayer = new Platform::MediaPlayer(Platform::MediaPlayer::Output::soundAndPicture, root);
    connect(mediaPlayer, &Platform::MediaPlayer::videoFrameChanged, video, &VideoFrameView::showFrame);
    volumeBar->setValue(100);

    connect(playPause, &UIButton::clicked, this, &MediaPlayerViewController::togglePlayback);
    connect(pip, &UIButton::clicked, this, &MediaPlayerViewController::startPictureInPicture);
    // Every move the person makes seeks: dragging, a click beside the handle, the keys.
    connect(seekBar, &QSlider::actionTriggered, this, [this](int action) {
        if (action != QAbstractSlider::SliderNoAction)
            seek(seekBar->sliderPosition());
    });
    connect(volumeBar, &QSlider::valueChanged, this, [this](int value) { mediaPlayer->setVolume(value / 100.0f); });
    connect(mediaPlayer, &Platform::MediaPlayer::durationChanged, this, [this](qint64 duration) {
        seekBar->setRange(0, int(duration));
        updateControls();
    });
    connect(mediaPlayer, &Platform::MediaPlayer::positionChanged, this, [this](qint64 position) {
        if (!seekBar->isSliderDown())
            seekBar->setValue(int(position));
        updateControls();
    });
    connect(mediaPlayer, &Platform::MediaPlayer::playbackStateChanged, this, [this] { updateControls(); });
    connect(mediaPlayer, &Platform::MediaPlayer::waitingChanged, this, [this] { updateControls(); });
    // Connected before the source is set, as a link that cannot be opened may fail within setSource().
    connect(mediaPlayer, &Platform::MediaPlayer::errorOccurred, this, &MediaPlayerViewController::playerDidFail);
    // Only now: the back end may tell the length while the source is set, and the seek bar takes its range from it.
    mediaPlayer->setSource(url);
    updateControls();

    logoutObserver = Platform::NotificationCenter::defaultCenter().addObserver(
        NotificationNameExt::logout(), [this](const Platform::Notification &) { endForLogout(); });
}

// The video ends, in the small window or full screen, and the player makes room for the login.
void MediaPlayerViewController::endForLogout()
{
    if (pipWindow) {
        pipWindow->close();
        return;
    }
    mediaPlayer->stop();
    if (presentingViewController())
        dismiss(false);
}

void MediaPlayerViewController::close()
{
    if (presentingViewController() && !isBeingDismissed())
        dismiss(true);
}

void MediaPlayerViewController::updateControls()
{
    const bool playing = mediaPlayer->playbackState() == Platform::MediaPlayer::PlaybackState::playing;
    playPause->setTitle(playing ? LocalizedString::Media::pause() : LocalizedString::Media::play());
    playPause->setAccessibilityLabel(playing ? LocalizedString::Media::pause() : LocalizedString::Post::playVideo());
    if (!playing)
        playPause->setImage(UIImageExt::playArrow());
    else
        playPause->setImage(UIImage());
    timeLabel->setText(clock(mediaPlayer->position()) + QStringLiteral(" / ") + clock(mediaPlayer->duration()));
    // A video whose server has stalled shows that it waits, not a time that does not move.
    const bool waiting = playing && mediaPlayer->isWaiting();
    timeLabel->setVisible(!waiting);
    if (waiting)
        waitingView->startAnimating();
    else
        waitingView->stopAnimating();
}

void MediaPlayerViewController::play()
{
    loadViewIfNeeded();
    // One video at a time: one started here ends the one in the small window.
    if (auto other = std::static_pointer_cast<MediaPlayerViewController>(smallWindowPlayer().lock());
        other && other.get() != this && other->pipWindow)
        other->pipWindow->close();
    // After a failure the link is opened anew (the player would otherwise claim to play what it never opened).
    if (std::exchange(failed, false)) {
        mediaPlayer->setSource(QUrl());
        mediaPlayer->setSource(url);
    }
    mediaPlayer->play();
}

// The video is gone, broken or out of reach, or the network broke off: the player stops and shows Play, which
// tries the link again.
void MediaPlayerViewController::playerDidFail()
{
    failed = true;
    mediaPlayer->stop();
    updateControls();
}

void MediaPlayerViewController::pause()
{
    loadViewIfNeeded();
    mediaPlayer->pause();
}

void MediaPlayerViewController::togglePlayback()
{
    if (mediaPlayer->playbackState() == Platform::MediaPlayer::PlaybackState::playing)
        pause();
    else
        play();
}

void MediaPlayerViewController::seek(qint64 milliseconds)
{
    loadViewIfNeeded();
    mediaPlayer->setPosition(milliseconds);
}

void MediaPlayerViewController::setVolume(float value)
{
    loadViewIfNeeded();
    volumeBar->setValue(qRound(value * 100));
}

float MediaPlayerViewController::volume() const
{
    if (mediaPlayer && mediaPlayer->hasAudioOutput())
        return mediaPlayer->volume();
    return volumeBar ? volumeBar->value() / 100.0f : 1.0f;
}

void MediaPlayerViewController::attachVideo(QWidget *container)
{
    video->setParent(container);
    container->layout()->addWidget(video);
    video->show();
}

// The video moves into a small window of its own, above every other window, and keeps playing; the screen closes
// when its opener says so.
void MediaPlayerViewController::startPictureInPicture()
{
    if (pipWindow || !allowsPictureInPicturePlayback)
        return;
    keptAlive = shared_from_this();
    smallWindowPlayer() = keptAlive;
    auto *window = new QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(LocalizedString::Media::video());
    window->resize(320, 200);
    auto *column = new QVBoxLayout(window);
    column->setContentsMargins(0, 0, 0, 0);
    auto *slot = new QWidget(window);
    auto *slotLayout = new QVBoxLayout(slot);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(slot, 1);
    auto *back = new UIButton(window);
    back->setTitle(LocalizedString::Media::backToApp());
    back->setTitleFont(UIFont::subheadline());
    column->addWidget(back);
    pipWindow = window;
    attachVideo(slot);
    connect(back, &UIButton::clicked, this, &MediaPlayerViewController::restoreFromPictureInPicture);
    // Closing the small window ends playback, and the player is let go (on a later turn: this runs inside it).
    connect(window, &QObject::destroyed, this, [this] {
        if (keptAlive && !restoring) {
            mediaPlayer->stop();
            MainQueue::async([kept = std::move(keptAlive)] {});
        }
    });
    window->show();
    const auto opener = delegate.lock();
    if (!opener || opener->playerViewControllerShouldAutomaticallyDismissAtPictureInPictureStart(*this))
        if (presentingViewController())
            dismiss(true);
}

void MediaPlayerViewController::restoreFromPictureInPicture()
{
    if (!pipWindow)
        return;
    restoring = true;
    QWidget *window = pipWindow;
    pipWindow = nullptr;
    attachVideo(videoArea);
    window->close();
    restoring = false;
    auto self = std::move(keptAlive);
    const auto opener = delegate.lock();
    if (!opener)
        return;
    std::weak_ptr<UIViewController> weak = shared_from_this();
    opener->playerViewControllerRestoreUserInterface(*this, [weak](bool) {
        if (auto alive = std::static_pointer_cast<MediaPlayerViewController>(weak.lock()))
            if (alive->onRestoreCompletion)
                alive->onRestoreCompletion();
    });
}

void MediaPlayerViewController::viewDidDisappear(bool animated)
{
    UIViewController::viewDidDisappear(animated);
    // Leaving without picture in picture stops the sound with the screen.
    if (!pipWindow && mediaPlayer)
        mediaPlayer->pause();
}
