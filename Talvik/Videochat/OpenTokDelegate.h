#pragma once

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Network/RequestError.h"
#include "Platform/VideoSession/VideoClient.h"
#include "Talvik/Games/GameModels.h"
#include "Talvik/Response/Videochat/VideochatResponses.h"
#include "Talvik/Videochat/CallDirection.h"
#include "Talvik/Videochat/Videochat.h"
#include "Talvik/Videochat/VideochatEndReason.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class User;

// The per-call play-together state that the call side reads and writes. This side's own offer and the other side's
// are kept apart: an offer that comes while this side waits for its answer never takes the place of its own.
struct PlayTogetherManager {
    // The other side's games, joined by ",".
    std::optional<QString> inviteeGames;
    // The room this side offered, once its challenge exists: only that room's answers count.
    std::optional<QString> anticipatedGameRoomKey;
    // The room the other side offered last.
    std::optional<QString> receivedGameRoomKey;
    std::shared_ptr<User> targetUser;
    // The room both sides play now.
    std::optional<Room> inProgressGameRoom;
};

// The object of the stream-created notification.
struct OpenTokSessionStreamCreatedNotification {
    std::shared_ptr<Platform::VideoSession> session;
    Platform::VideoStreamRef stream;
};

// The one object through which the app drives the media side of its calls: one video session per call by chat id,
// the subscriber of the other side's stream, one publisher for every call, and the little call state the screens
// read. It relays the session and subscriber events as notifications; events of a session or subscriber it no
// longer holds are dropped, and signals count only from the call's other participant.
class OpenTokDelegate : public Platform::VideoSessionDelegate,
                        public Platform::VideoSubscriberDelegate,
                        public std::enable_shared_from_this<OpenTokDelegate> {
public:
    // The call provider's record of a call.
    struct CallRecord {
        QString chatID;
        CallDirection direction = CallDirection::inbound;
    };
    // A failed request: its server result code when one could be read, and the request layer's error.
    struct RequestFailure {
        std::optional<int> code;
        Platform::RequestError error;
    };

    // What the delegate needs of the rest of call control, which fills it in once at start (tests their own).
    struct CallControl {
        std::function<std::optional<CallRecord>(const QString &chatID)> recordFor;
        // Ends the system call of the record (marks it ended remotely).
        std::function<void(const QString &chatID)> endCall;
        std::function<void(const VideochatInitiateResponse &)> initiatedCall;
        std::function<void(int targetUser,
                           std::function<void(const VideochatInitiateResponse *, const RequestFailure *)>)>
            sendInitiate;
        std::function<void(int code)> initiateFailed;
        std::function<void(const QString &chatID, std::function<void(const RequestFailure *)>)> sendArchiveStart;
        std::function<void(int code)> archiveStartFailed;
        // A call whose session could not connect, or failed: its banner (answer or initiate by direction).
        std::function<void(CallDirection direction)> connectFailed;
        // A call under way whose media server went away: it has ended, and the person is told why.
        std::function<void()> connectionLost;
        std::function<bool()> playTogetherEnabled;
        std::function<QString()> locallyAvailableGames;
    };

    static inline const QString SIGNAL_PLAY_TOGETHER_INVITE = QStringLiteral("play_together_invite");
    static inline const QString SIGNAL_PLAY_TOGETHER_INVITE_ACCEPTED = QStringLiteral("play_together_invite_accepted");
    static inline const QString SIGNAL_PLAY_TOGETHER_INVITE_DECLINED = QStringLiteral("play_together_invite_declined");
    static inline const QString SIGNAL_PLAY_TOGETHER_ENABLED_GAMES = QStringLiteral("play_together_enabled_games");
    static inline const QString SIGNAL_PLAY_TOGETHER_ROOM_ENDED = QStringLiteral("play_together_room_ended");
    static inline const QString SIGNAL_ARCHIVE_STATUS = QStringLiteral("archive_status");

    // The delegate of the moment: alive while someone holds it, a fresh one after the last holder let go.
    static std::shared_ptr<OpenTokDelegate> current();
    // The delegate of the moment if someone holds it; none is made.
    static std::shared_ptr<OpenTokDelegate> live();
    // The video client and call control every new delegate uses.
    static void setEnvironment(std::function<std::shared_ptr<Platform::VideoClient>()> client, CallControl control);

    OpenTokDelegate(std::shared_ptr<Platform::VideoClient> client, CallControl control);
    ~OpenTokDelegate() override;

    QStringList endedChatIds;
    bool isAudioEnabled();
    void setAudioEnabled(bool on);
    bool isVideoEnabled();
    void setVideoEnabled(bool on);
    bool isSubscriberConnected = false;
    std::shared_ptr<Platform::VideoSubscriber> subscriber;
    QHash<QString, std::shared_ptr<Platform::VideoSession>> sessions;
    bool isRecording = false;
    bool showFeedbackPrompt = false;
    Platform::VideoConnectionRef activeConnection;
    std::shared_ptr<PlayTogetherManager> playTogetherManager();
    std::shared_ptr<Platform::VideoPublisher> publisher();

    void answer(const Videochat &videochat);
    std::shared_ptr<Platform::VideoSession> insertNewSession(const std::optional<Videochat> &videochat);
    // `failed`, when given, runs before `finally` when no call was made: with the server's result code, or none
    // for a transport failure or a reply without a call.
    void initiate(std::optional<int> userID, std::function<void(const Videochat &)> success,
                  std::function<void()> finally, std::function<void(std::optional<int> code)> failed = {});
    void disconnect(const Videochat &videochat);
    void subscribe(const Platform::VideoStreamRef &stream, const Videochat &videochat);
    void publish(bool audioOnly, const Videochat &videochat);
    void switchCameraFeed();
    void resetCameraFeed();
    void setSubscriberConnected();
    bool toggleAudio();
    bool toggleVideo();
    void clearPlayTogetherManager();
    void startArchive(const std::optional<Videochat> &videochat,
                      std::function<void(const Platform::RequestError &)> onError);
    // Sends a signal through the call's session to one connection; a failed send is not reported.
    void sendSignal(const QString &chatID, const QString &type, const QString &data,
                    const Platform::VideoConnectionRef &to);

    // Session events.
    void sessionDidConnect(Platform::VideoSession &session) override;
    void sessionDidDisconnect(Platform::VideoSession &session) override;
    void sessionDidFail(Platform::VideoSession &session, const Platform::VideoError &error) override;
    void sessionConnectionCreated(Platform::VideoSession &session,
                                  const Platform::VideoConnectionRef &connection) override;
    void sessionConnectionDestroyed(Platform::VideoSession &session,
                                    const Platform::VideoConnectionRef &connection) override;
    void sessionStreamCreated(Platform::VideoSession &session, const Platform::VideoStreamRef &stream) override;
    void sessionStreamDestroyed(Platform::VideoSession &session, const Platform::VideoStreamRef &stream) override;
    void sessionArchiveStarted(Platform::VideoSession &session, const QString &archiveId,
                               const std::optional<QString> &name) override;
    void sessionArchiveStopped(Platform::VideoSession &session, const QString &archiveId) override;
    void sessionReceivedSignal(Platform::VideoSession &session, const std::optional<QString> &type,
                               const Platform::VideoConnectionRef &from, const std::optional<QString> &data) override;

    // Subscriber events.
    void subscriberDidConnect(Platform::VideoSubscriber &subscriber) override;
    void subscriberDidFail(Platform::VideoSubscriber &subscriber, const Platform::VideoError &error) override;
    void subscriberVideoDisabled(Platform::VideoSubscriber &subscriber, int reason) override;
    void subscriberVideoEnabled(Platform::VideoSubscriber &subscriber, int reason) override;
    void subscriberVideoDisableWarning(Platform::VideoSubscriber &subscriber) override;

private:
    // `meanwhile` runs once the connection is under way, before a failure to connect ends the call.
    void attemptSessionConnect(const std::shared_ptr<Platform::VideoSession> &session, const Videochat &videochat,
                               const std::function<void()> &meanwhile = {});
    void disconnect(const std::optional<CallRecord> &chat, const QString &chatID, bool endSystemCall);
    // Ends the call of a session that failed or dropped by itself, with the call's banner when asked.
    void endFailedCall(const QString &chatID, bool banner);
    std::optional<QString> chatIDOf(const Platform::VideoSession &session) const;
    std::shared_ptr<Platform::VideoSession> held(const Platform::VideoSession &session) const;
    bool holds(const Platform::VideoSubscriber &candidate) const;
    void resetCallState();

    std::shared_ptr<Platform::VideoClient> client;
    CallControl control;
    std::shared_ptr<PlayTogetherManager> playTogether;
    std::shared_ptr<Platform::VideoPublisher> ownPublisher;
    Platform::NotificationCenter::ObserverToken endObserver;
};
