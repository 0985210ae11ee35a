#pragma once

#include "Platform/VideoSession/VideoClient.h"

#include <QStringList>

#include <memory>
#include <optional>

// An in-process video client for unit tests: every operation is written to `log` ("connect room", "publish room",
// ...), an operation named in `failing` reports an error, and a test delivers the session's events by calling the
// delegate itself with the fake session. Tokens are not recorded.
class FakeVideoClient : public Platform::VideoClient {
public:
    struct Session;
    struct Publisher;
    struct Subscriber;

    std::shared_ptr<Platform::VideoSession>
    makeSession(const QString &apiKey, const QString &sessionId,
                std::weak_ptr<Platform::VideoSessionDelegate> delegate) override;
    std::shared_ptr<Platform::VideoPublisher> makePublisher() override;
    std::shared_ptr<Platform::VideoSubscriber>
    makeSubscriber(const Platform::VideoStreamRef &stream,
                   std::weak_ptr<Platform::VideoSubscriberDelegate> delegate) override;
    void setAudioDevice(std::shared_ptr<Platform::AudioDevice>) override { }

    QStringList log;
    QStringList failing; // "connect", "disconnect", "publish", "unpublish", "subscribe", "unsubscribe"
    bool refuseSessions = false;
    bool refusePublisher = false;
    std::shared_ptr<Session> lastSession;
};

struct FakeVideoClient::Session : Platform::VideoSession {
    FakeVideoClient *client = nullptr;
    QString room;
    Platform::VideoConnectionRef own;
    Platform::VideoConnectionStatus status = Platform::VideoConnectionStatus::notConnected;

    QString sessionId() const override { return room; }
    Platform::VideoConnectionRef connection() const override { return own; }
    Platform::VideoConnectionStatus connectionStatus() const override { return status; }
    bool connect(const QString &token, Platform::VideoError *error) override;
    bool disconnect(Platform::VideoError *error) override;
    bool publish(const std::shared_ptr<Platform::VideoPublisher> &, Platform::VideoError *error) override;
    bool unpublish(const std::shared_ptr<Platform::VideoPublisher> &, Platform::VideoError *error) override;
    bool subscribe(const std::shared_ptr<Platform::VideoSubscriber> &, Platform::VideoError *error) override;
    bool unsubscribe(const std::shared_ptr<Platform::VideoSubscriber> &, Platform::VideoError *error) override;
    bool signal(const QString &type, const QString &data, const Platform::VideoConnectionRef &to,
                Platform::VideoError *error) override;

private:
    bool record(const QString &operation, Platform::VideoError *error);
};

struct FakeVideoClient::Publisher : Platform::VideoPublisher {
    bool audio = true;
    bool video = true;
    Platform::VideoCameraPosition position = Platform::VideoCameraPosition::front;
    QImage frame; // what latestFrame() answers
    std::function<void()> frameListener;
    // A new picture, announced as the real client does.
    void show(const QImage &next)
    {
        frame = next;
        if (frameListener)
            frameListener();
    }
    bool publishAudio() const override { return audio; }
    void setPublishAudio(bool on) override { audio = on; }
    bool publishVideo() const override { return video; }
    void setPublishVideo(bool on) override { video = on; }
    Platform::VideoCameraPosition cameraPosition() const override { return position; }
    void setCameraPosition(Platform::VideoCameraPosition value) override { position = value; }
    QImage latestFrame() const override { return frame; }
    void setFrameListener(std::function<void()> listener) override { frameListener = std::move(listener); }
    QSize box; // the last box a view asked for
    void setFrameBox(QSize value) override { box = value; }
};

struct FakeVideoClient::Subscriber : Platform::VideoSubscriber {
    Platform::VideoStreamRef subscribed;
    QImage frame; // what latestFrame() answers
    std::function<void()> frameListener;
    // A new picture, announced as the real client does.
    void show(const QImage &next)
    {
        frame = next;
        if (frameListener)
            frameListener();
    }
    Platform::VideoStreamRef stream() const override { return subscribed; }
    QImage latestFrame() const override { return frame; }
    void setFrameListener(std::function<void()> listener) override { frameListener = std::move(listener); }
    QSize box; // the last box a view asked for
    void setFrameBox(QSize value) override { box = value; }
};

// Another participant's connection to the room, as the video client announces it.
inline Platform::VideoConnectionRef connection(const QString &id)
{
    return std::make_shared<const Platform::VideoConnection>(Platform::VideoConnection{id, {}});
}
