#pragma once

#include <QString>

#include <memory>

class User;
struct Videochat;

// What call control asks of the video-session delegate, which holds one video session per call by chat id. The
// videochat feature answers which one is live: the delegate that carries media, or a stand-in that keeps only the
// table of sessions, so that call control runs without media (in its tests).
class VideochatSessionControl {
public:
    virtual ~VideochatSessionControl() = default;

    // The live one, never null: the videochat feature's answer.
    static std::shared_ptr<VideochatSessionControl> current();
    // The stand-in without media: a call ends where its session would end.
    static std::shared_ptr<VideochatSessionControl> withoutMedia();

    // Makes (or replaces) the call's session.
    virtual void insertNewSession(const Videochat &videochat) = 0;
    // Connects the answered call's session; it publishes and subscribes as its session's events come.
    virtual void answer(const Videochat &videochat) = 0;
    // Ends the call's session; call control ends the call with it.
    virtual void disconnect(const Videochat &videochat) = 0;
    // Whether the table has an entry for the chat id, even one without a session.
    virtual bool hasSessionEntry(const QString &chatID) const = 0;
    virtual bool isAudioEnabled() const = 0;
    virtual void setAudioEnabled(bool enabled) = 0;
    virtual void setVideoEnabled(bool enabled) = 0;
    virtual void resetCameraFeed() = 0;
    // The other party of the call, for play-together invitations.
    virtual void setPlayTogetherTarget(const std::shared_ptr<User> &user) = 0;
    // The last call has gone: the ended-chat list, the active connection and the play-together state go with it.
    virtual void clearAfterLastCall() = 0;
};
