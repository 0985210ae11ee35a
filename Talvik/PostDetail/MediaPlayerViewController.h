#pragma once

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/UIViewController.h"

#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>

class MediaPlayerViewController;
class QLabel;
class QSlider;
class VideoFrameView;
class UIActivityIndicatorView;
class UIButton;

namespace Platform {
class MediaPlayer;
}

// What the screen that opened the player answers about picture in picture.
class MediaPlayerViewControllerDelegate {
public:
    virtual ~MediaPlayerViewControllerDelegate() = default;
    virtual bool playerViewControllerShouldAutomaticallyDismissAtPictureInPictureStart(MediaPlayerViewController &)
    {
        return true;
    }
    // The person asked to come back from the small window; `completion` tells the player the screen is back.
    virtual void playerViewControllerRestoreUserInterface(MediaPlayerViewController &player,
                                                          std::function<void(bool)> completion) = 0;
};

// A video (or a voice recording) played inside the app: play and pause, a seek bar, volume, and picture in
// picture, a small always-on-top window that keeps playing after the screens behind it have closed.
class MediaPlayerViewController : public UIViewController {
    Q_OBJECT
public:
    explicit MediaPlayerViewController(const QUrl &source);
    ~MediaPlayerViewController() override;

    std::weak_ptr<MediaPlayerViewControllerDelegate> delegate;
    bool allowsPictureInPicturePlayback = true;
    // Runs when the opener reports that the player's screen is back after picture in picture.
    std::function<void()> onRestoreCompletion;

    Platform::MediaPlayer *player() const { return mediaPlayer; }
    QUrl source() const { return url; }
    void play();
    void pause();
    void togglePlayback();
    void seek(qint64 milliseconds);
    void setVolume(float volume);
    float volume() const;

    // Leaves the full-screen player; the sound stops with it.
    void close();
    void startPictureInPicture();
    void restoreFromPictureInPicture();
    bool isPictureInPictureActive() const { return pipWindow != nullptr; }
    QWidget *pictureInPictureWindow() const { return pipWindow; }

    UIButton *closeButton() const { return closer; }
    UIButton *playButton() const { return playPause; }
    UIButton *pictureInPictureButton() const { return pip; }
    QSlider *seekSlider() const { return seekBar; }
    QSlider *volumeSlider() const { return volumeBar; }
    QLabel *positionLabel() const { return timeLabel; }
    // Turns in place of the time while the video's server has stalled.
    UIActivityIndicatorView *waitingIndicator() const { return waitingView; }
    VideoFrameView *videoView() const { return video; }

protected:
    void loadView() override;
    void viewDidDisappear(bool animated) override;

private:
    void attachVideo(QWidget *container);
    void updateControls();
    void endForLogout();
    void playerDidFail();

    QUrl url;
    Platform::MediaPlayer *mediaPlayer = nullptr;
    VideoFrameView *video = nullptr;
    UIButton *closer = nullptr;
    QWidget *videoArea = nullptr;
    UIButton *playPause = nullptr;
    UIButton *pip = nullptr;
    QSlider *seekBar = nullptr;
    QSlider *volumeBar = nullptr;
    QLabel *timeLabel = nullptr;
    UIActivityIndicatorView *waitingView = nullptr;
    QPointer<QWidget> pipWindow;
    bool restoring = false;
    // The player failed: the next play opens the link again.
    bool failed = false;
    // Keeps the player alive while only its small window shows.
    std::shared_ptr<UIViewController> keptAlive;
    // A logout ends the video: the account's video does not play on over the login.
    Platform::NotificationCenter::ObserverToken logoutObserver;
};
