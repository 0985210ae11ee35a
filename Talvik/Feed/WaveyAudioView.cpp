#include "Talvik/Feed/WaveyAudioView.h"

#include "Core/Extension/StringExt.h"
#include "Core/Localization/Categories/Media.h"
#include "Core/Module/Notification/NotificationName.h"
#include "Core/Queue/MainQueue.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Platform/Foundation/Guarded.h"
#include "Platform/Media/MediaPlayer.h"
#include "Platform/UI/UIActivityIndicatorView.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UILabel.h"
#include "Talvik/UI/Font/UIFontStyle.h"
#include "Talvik/UI/Image/UIImageNamed.h"

#include <QHBoxLayout>

#include <algorithm>

namespace {

QPointer<WaveyAudioView> &active()
{
    static QPointer<WaveyAudioView> view;
    return view;
}

constexpr int expandedHeight = 40;

} // namespace

WaveyAudioView *WaveyAudioView::activePlayer()
{
    return active().data();
}

WaveyAudioView::WaveyAudioView()
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    playButton = new UIButton(this);
    playButton->setImage(UIImageExt::playArrow());
    // Pictures alone, so each says in words what it does.
    playButton->setAccessibilityLabel(LocalizedString::Media::play());
    pauseButton = new UIButton(this);
    pauseButton->setImage(UIImageExt::pause());
    pauseButton->setAccessibilityLabel(LocalizedString::Media::pause());
    pauseButton->hide();
    // The symbols grow with the time beside them.
    playButton->setAdjustsImageSizeForAccessibilityContentSizeCategory(true);
    pauseButton->setAdjustsImageSizeForAccessibilityContentSizeCategory(true);
    durationLabel = new UILabel(QString(), this);
    waitingIndicator = new UIActivityIndicatorView(this);
    row->addWidget(playButton);
    row->addWidget(pauseButton);
    row->addWidget(waitingIndicator);
    row->addWidget(durationLabel, 1);
    reset();
    connect(playButton, &UIButton::clicked, this, [this] { onTapPlay(); });
    connect(pauseButton, &UIButton::clicked, this, [this] { onTapPause(); });
    registerFor(NotificationNameExt::applicationEnteredBackground(), [this] { doPause(); });
}

void WaveyAudioView::adaptToLightBackground()
{
    playButton->setTintColor(UIColor::brand());
    pauseButton->setTintColor(UIColor::brand());
    durationLabel->setFont(UIFont::footnote());
    durationLabel->setTextColor(UIColor::textGrayDark());
}

WaveyAudioView::~WaveyAudioView()
{
    unregisterFrom(NotificationNameExt::applicationEnteredBackground());
    if (active() == this)
        active() = nullptr;
}

void WaveyAudioView::initialize(const std::optional<Media> &media)
{
    if (!media)
        return;
    if (const std::optional<QUrl> url = media->getPublicURL(sizeSpec))
        initialize(*url, media->duration);
}

void WaveyAudioView::initialize(const QUrl &url, std::optional<float> duration)
{
    totalDurationSeconds = duration;
    source = url;
    durationLabel->setText(StringExt::fromTime(duration.value_or(0.0f)));
    setupPlayer(url);
}

void WaveyAudioView::setupPlayer(const QUrl &url)
{
    // Players are objects of the main thread here; made on a later turn, as the phone built them on a queue.
    MainQueue::async(Platform::guarded(this, [this, url] {
        delete player;
        player = nullptr;
        makePlayer(url);
    }));
}

void WaveyAudioView::makePlayer(const QUrl &url)
{
    // Made whether or not the machine has a sound device, so that the recording's length is known either way.
    player = new Platform::MediaPlayer(Platform::MediaPlayer::Output::sound, this);
    Platform::MediaPlayer *made = player;
    // Connected before the source is set, as a link that cannot be opened may fail within setSource(). The player
    // tells on a later turn: one given up since then is no longer this view's.
    connect(made, &Platform::MediaPlayer::errorOccurred, this, [this, made] {
        if (player == made)
            playerDidFail();
    });
    connect(made, &Platform::MediaPlayer::waitingChanged, this, [this, made] {
        if (player == made)
            showWaiting();
    });
    player->setSource(url);
}

bool WaveyAudioView::isPlaying() const
{
    return AVPlayerExt::isPlaying(player);
}

void WaveyAudioView::onTapPlay()
{
    // Stopping gave the player up (another view played, or this one left its window): a tap plays the recording anew.
    if (!player && source.isValid())
        makePlayer(source);
    if (!player)
        return;
    // Without a sound device to play on (none on the machine, or the one in use has gone) the recording cannot
    // start: the control stays on Play instead of showing Pause at a time that never moves.
    if (!player->hasAudioOutput() || !player->hasAudioDevice()) {
        stopPlayback();
        return;
    }
    // The one that played before stops, with its observers, so two recordings never play over each other.
    if (WaveyAudioView *previous = active(); previous && previous != this)
        previous->stopPlayback();
    else if (previous)
        previous->doPause();
    active() = this;
    addObservers();
    player->play();
    setPlayPauseButton(true);
}

void WaveyAudioView::onTapPause()
{
    doPause();
}

void WaveyAudioView::doPause()
{
    if (!player)
        return;
    removeObservers();
    player->pause();
    setPlayPauseButton(false);
}

void WaveyAudioView::setPlayPauseButton(bool playing)
{
    pauseButton->setVisible(playing);
    playButton->setVisible(!playing);
    showWaiting();
}

// While the recording plays and its server has stalled, the view shows that it waits instead of a time that does
// not move.
void WaveyAudioView::showWaiting()
{
    const bool waiting = player && player->isWaiting() && !pauseButton->isHidden();
    if (waiting == waitingIndicator->isAnimating())
        return;
    durationLabel->setVisible(!waiting);
    if (waiting)
        waitingIndicator->startAnimating();
    else
        waitingIndicator->stopAnimating();
}

void WaveyAudioView::addObservers()
{
    if (!player)
        return;
    removeObservers();
    audioEndObserver = connect(player, &Platform::MediaPlayer::endOfMedia, this, [this] { playerDidFinishPlaying(); });
    ticker = Platform::DateFormatEnvironment::repeating(std::chrono::seconds(1), this, [this] { onSecondPassed(); });
}

void WaveyAudioView::removeObservers()
{
    disconnect(audioEndObserver);
    audioEndObserver = {};
    ticker.cancel();
}

void WaveyAudioView::onSecondPassed()
{
    if (!window() || !isVisible()) {
        stopPlayback();
        return;
    }
    if (player && !player->isWaiting())
        durationLabel->setText(StringExt::fromTime(std::int64_t(player->position() / 1000)));
}

void WaveyAudioView::playerDidFinishPlaying()
{
    removeObservers();
    setPlayPauseButton(false);
    if (player) {
        player->pause();
        player->setPosition(0);
    }
}

void WaveyAudioView::playerDidFail()
{
    // The recording is gone, broken or out of reach: back to Play with its length, and the app's one player is free
    // for another recording. A tap tries the link again.
    stopPlayback();
    durationLabel->setText(StringExt::fromTime(totalDurationSeconds.value_or(0.0f)));
}

void WaveyAudioView::stopPlayback()
{
    removeObservers();
    setPlayPauseButton(false);
    if (player) {
        player->stop();
        player->setSource(QUrl());
        player->deleteLater();
        player = nullptr;
    }
    // Only the view that is playing gives up the app's one player.
    if (active() == this)
        active() = nullptr;
}

void WaveyAudioView::reset()
{
    // Taller with the person's text size, and never shorter than its buttons and time need.
    setFixedHeight(std::max(UIFont::scaledLength(expandedHeight), sizeHint().height()));
    // A view not yet placed in a cell would open a window of its own and take the focus; it shows with its cell.
    if (!isWindow())
        show();
}

void WaveyAudioView::collapse()
{
    setFixedHeight(0);
}
