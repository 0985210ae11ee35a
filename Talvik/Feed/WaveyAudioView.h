#pragma once

#include "Core/Model/Media.h"
#include "Core/Module/Notification/Notifiable.h"
#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Talvik/App/Nib/Nibbable.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <optional>

class UIActivityIndicatorView;
class UIButton;
class UILabel;

namespace Platform {
class MediaPlayer;
}

// Plays one voice recording from the backend in place: play and pause buttons and the time. One view plays at a time
// in the whole app: starting one stops the one that played before, with its observers. Playback pauses when the app
// goes to the background; a view that has left its window stops at the next tick.
class WaveyAudioView : public QWidget, public virtual Notifiable, public Nibbable<WaveyAudioView> {
    Q_OBJECT
public:
    static inline const QString sizeSpec = QStringLiteral("audio_l3.mp3");

    WaveyAudioView();
    ~WaveyAudioView() override;

    // The recording's link needs a login session; without one nothing happens.
    void initialize(const std::optional<Media> &media);
    void initialize(const QUrl &url, std::optional<float> duration);

    void onTapPlay();
    void onTapPause();
    void stopPlayback();
    // The view at its full height, or folded away for a row without a recording.
    void reset();
    void collapse();

    // The icons are white, for the dark band of a post; on a white row (a voice comment, a voice answer) they and the
    // time take the brand colour and the text style of the row.
    void adaptToLightBackground();

    bool isPlaying() const;
    bool hasPlayer() const { return player != nullptr; }
    Platform::MediaPlayer *mediaPlayer() const { return player; }
    // The view that started playing last, while it plays or is paused; none after it stopped.
    static WaveyAudioView *activePlayer();

    UILabel *durationLabel = nullptr;
    UIButton *playButton = nullptr;
    UIButton *pauseButton = nullptr;
    // Turns in place of the time while the recording's server has stalled.
    UIActivityIndicatorView *waitingIndicator = nullptr;

private:
    void doPause();
    void setupPlayer(const QUrl &url);
    void makePlayer(const QUrl &url);
    void onSecondPassed();
    void setPlayPauseButton(bool playing);
    void showWaiting();
    void playerDidFinishPlaying();
    void playerDidFail();
    void addObservers();
    void removeObservers();

    Platform::MediaPlayer *player = nullptr;
    Platform::DateFormatEnvironment::Timer ticker;
    QMetaObject::Connection audioEndObserver;
    std::optional<float> totalDurationSeconds;
    // The recording, so that a view whose player was stopped can play it again.
    QUrl source;
};
