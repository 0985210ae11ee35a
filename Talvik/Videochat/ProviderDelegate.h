#pragma once

#include "Core/API/Provider/RequestScope.h"
#include "Core/Module/Notification/Notifiable.h"
#include "Platform/Calls/CallSystem.h"
#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Platform/Foundation/Guarded.h"
#include "Talvik/TargetType/VideochatAPI.h"
#include "Talvik/Videochat/Call.h"
#include "Talvik/Videochat/CallDirection.h"
#include "Talvik/Videochat/Videochat.h"

#include <QHash>
#include <QObject>
#include <QSet>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class User;
class VideochatSessionControl;
struct VideochatInitiateResponse;

// Ties video calls to the call system: reports incoming calls, records outgoing ones, keeps the calls the app knows,
// rings each incoming call out after 90 s, and turns the call system's actions into /videochat/answer and
// /videochat/end. Everything runs on the main thread.
class ProviderDelegate : public Platform::CallProviderDelegate,
                         public virtual VideochatAPIConsumer,
                         public virtual Notifiable {
public:
    // One call as call control knows it.
    struct Chat {
        Videochat videochat;
        std::shared_ptr<User> user;
        QUuid callUUID;
        bool answered = false;
        CallDirection direction = CallDirection::inbound;
        bool endedRemote = false;

        void markAnswered() { answered = true; }
        void endedFrom(bool remote) { endedRemote = remote; }
    };

    static constexpr std::chrono::seconds ringTime{90};

    // The one the app uses, over the shared call system; tests put their own in place (null restores it).
    static ProviderDelegate &shared();
    static void setShared(std::unique_ptr<ProviderDelegate> delegate);

    explicit ProviderDelegate(Platform::CallSystem &system);
    ~ProviderDelegate() override;

    std::shared_ptr<VideochatSessionControl> openTokDelegate;
    // Sent with the next /videochat/end; the call screens set it before they end a call.
    std::optional<VideochatEndReason> endCallReason;
    QList<Chat> chats;
    // Calls for which no /videochat/end may be sent any more.
    QList<QUuid> endedUUID;
    std::optional<Chat> latestChat;

    void incoming(const Videochat &videochat, const std::shared_ptr<User> &from, bool hasVideo = true,
                  bool reportFailure = false, std::function<void(std::optional<QString> error)> onCompletion = {});
    bool incomingChatAlreadyExists(const QString &chatID) const;
    // Whether a call of this chat has ended in this run (declined, hung up, cancelled, timed out): it is over for good.
    bool chatHasEnded(const QString &chatID) const { return endedChatIDs.contains(chatID); }
    std::optional<Chat> chat(const Videochat &videochat) const;
    void endAllCalls(bool fromRemote = false);
    void endCall(Chat &chat);
    void endLastCall(bool fromRemote = false);
    // Ends the call the other side ended: the one with the chat id, the newest without one.
    void endRemoteCall(const std::optional<QString> &chatID);
    void dismissCall(const std::optional<QString> &chatID);
    void initatedCall(const VideochatInitiateResponse &response);
    // A call screen's Mute: asked of the call system as its own window's Mute is, so that both windows show one
    // state. False when the call system holds no call of the chat that is up; the screen then switches the
    // microphone itself.
    bool setMuted(const QString &chatID, bool muted);
    void openVideochatController(const std::optional<Videochat> &videochat, const std::shared_ptr<User> &user);

    Call::Manager &callManager() { return manager; }
    // An end request that has not been answered yet: quitting waits a little for it.
    bool hasPendingEndRequest() const { return pendingEnds > 0; }
    // Whether the call's ring timer still runs.
    bool isRinging(const QUuid &callUUID) const;

    void providerDidReset() override;
    void perform(Platform::CallAction &action) override;
    void didActivateAudioSession() override;
    void didDeactivateAudioSession() override;

private:
    void performStart(Platform::CallAction &action);
    void performAnswer(Platform::CallAction &action);
    void performSetMuted(Platform::CallAction &action);
    void performEnd(Platform::CallAction &action);
    void incomingCall(const QUuid &uuid, const QString &handle, bool hasVideo, bool reportFailure,
                      std::function<void(std::optional<QString>)> onCompletion);
    void checkStatus(const Chat &chat);
    // Drops a call the call system does not know: its timer and status check go, nothing is sent for it.
    void forget(const QUuid &uuid);
    void stopRinging(const QUuid &uuid);
    Chat *find(const QUuid &uuid);

    QSet<QString> endedChatIDs;

    Platform::CallSystem &system;
    Call::Manager manager;
    QObject lifetime;
    Platform::Lifetime alive;
    QHash<QUuid, Platform::DateFormatEnvironment::Timer> ringTimers;
    // The ring timer's own reason, for its call only.
    QHash<QUuid, VideochatEndReason> timedOut;
    // The ringing call's status check, one per call.
    std::map<QUuid, NewestRequest> statusChecks;
    int pendingEnds = 0;
};
