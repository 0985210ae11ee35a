/*
 * Runs the video side of calls: it keeps one session per chat ID, connects it, and turns the video
 * library's callbacks into notifications. answer and initiate put a session into the table before
 * connecting it, because callbacks from a session that is not in the table are ignored. disconnect
 * is where every ending meets: it takes the session out, clears the state of the call and, when
 * asked, has call control end its side. Call control is reached through optional functions, each
 * checked before use. The publisher outlives single calls, while the subscriber and the
 * play-together state do not.
 */
#include "Talvik/Videochat/OpenTokDelegate.h"

#include "Core/Log/Log.h"
#include "Talvik/Videochat/CallNotificationNames.h"
#include "Talvik/Videochat/OpenTokNotificationNames.h"
#include "Talvik/Videochat/ProviderDelegate.h"

#include <QJsonDocument>
#include <QJsonObject>

using Platform::VideoConnectionRef;
using Platform::VideoError;
using Platform::VideoSession;
using Platform::VideoStreamRef;
using Platform::VideoSubscriber;

namespace {

// What a new delegate is built from. A delegate copies the control functions when it is made, so a
// later setEnvironment does not reach one that is already alive.
struct Environment {
    std::function<std::shared_ptr<Platform::VideoClient>()> client;
    OpenTokDelegate::CallControl control;
};

Environment &environment()
{
    static Environment shared;
    return shared;
}

// Held weakly, so this slot does not keep the delegate alive; its holders do.
std::weak_ptr<OpenTokDelegate> &currentDelegate()
{
    static std::weak_ptr<OpenTokDelegate> weak;
    return weak;
}

template <class Event, class... Payload>
void post(const Event &event, const Payload &...payload)
{
    Platform::NotificationCenter::defaultCenter().post(event, payload...);
}

QString describe(const VideoError &error)
{
    return QStringLiteral("%1 (%2)").arg(error.description).arg(error.code);
}

} // namespace

// Returns the living delegate or makes one. The caller must keep the result: once the last holder
// lets go, the delegate is destroyed and the next call builds a new one without the old sessions.
std::shared_ptr<OpenTokDelegate> OpenTokDelegate::current()
{
    if (auto alive = currentDelegate().lock())
        return alive;
    const Environment &env = environment();
    // Without a client factory the delegate still works, but it has no publisher, and every
    // connect ends as a failed call.
    auto fresh = std::make_shared<OpenTokDelegate>(env.client ? env.client() : nullptr, env.control);
    currentDelegate() = fresh;
    return fresh;
}

// Unlike current(), this creates nothing and gives null when no delegate is alive.
std::shared_ptr<OpenTokDelegate> OpenTokDelegate::live()
{
    return currentDelegate().lock();
}

void OpenTokDelegate::setEnvironment(std::function<std::shared_ptr<Platform::VideoClient>()> client,
                                     CallControl control)
{
    environment() = {std::move(client), std::move(control)};
}

OpenTokDelegate::OpenTokDelegate(std::shared_ptr<Platform::VideoClient> client, CallControl control)
    : client(std::move(client))
    , control(std::move(control))
{
    // A call that call control ends loses its session here too, whether or not a screen is up. The destructor
    // removes the observer before this object goes.
    endObserver = Platform::NotificationCenter::defaultCenter().addObserver(
        NotificationNameExt::videochatEnd(), [this](const ProviderDelegate::Chat &chat) {
            // A call that disconnect has already taken out of the table is skipped here, so an end
            // that began in this class is not run twice.
            if (!sessions.contains(chat.videochat.chatID))
                return;
            // The false keeps call control from being asked to end a call whose end it has just
            // announced.
            disconnect(CallRecord{chat.videochat.chatID, chat.direction}, chat.videochat.chatID, false);
        });
}

OpenTokDelegate::~OpenTokDelegate()
{
    Platform::NotificationCenter::defaultCenter().removeObserver(endObserver);
}

// Asking may create the publisher. Without one the answer is false, the same as for a muted
// microphone.
bool OpenTokDelegate::isAudioEnabled()
{
    auto source = publisher();
    return source && source->publishAudio();
}

void OpenTokDelegate::setAudioEnabled(bool on)
{
    if (auto source = publisher())
        source->setPublishAudio(on);
}

bool OpenTokDelegate::isVideoEnabled()
{
    auto source = publisher();
    return source && source->publishVideo();
}

void OpenTokDelegate::setVideoEnabled(bool on)
{
    if (auto source = publisher())
        source->setPublishVideo(on);
}

// Made on first use and dropped when a call's state is reset, so callers should ask for it again
// instead of keeping it from one call to the next.
std::shared_ptr<PlayTogetherManager> OpenTokDelegate::playTogetherManager()
{
    if (!playTogether)
        playTogether = std::make_shared<PlayTogetherManager>();
    return playTogether;
}

// Made on first use and then reused by later calls, so its audio and video switches carry over.
// While there is no client, or the client yields none, the result is null.
std::shared_ptr<Platform::VideoPublisher> OpenTokDelegate::publisher()
{
    if (!ownPublisher && client)
        ownPublisher = client->makePublisher();
    return ownPublisher;
}

void OpenTokDelegate::answer(const Videochat &videochat)
{
    // Tests for the key and not for the pointer, since an entry may hold a null session. A session
    // that is already there is connected again instead of being replaced.
    if (sessions.contains(videochat.chatID)) {
        attemptSessionConnect(sessions.value(videochat.chatID), videochat);
        return;
    }
    attemptSessionConnect(insertNewSession(videochat), videochat);
}

std::shared_ptr<VideoSession> OpenTokDelegate::insertNewSession(const std::optional<Videochat> &videochat)
{
    if (!videochat)
        return nullptr;
    // The delegate is passed as a weak pointer, so that a session, which this object owns, need
    // not own it in return. This works only for a delegate held by a shared_ptr, as current()
    // makes it.
    auto session =
        client ? client->makeSession(videochat->opentokKey, videochat->opentokSession, weak_from_this()) : nullptr;
    // The entry is made even when the session is null, so the call is listed until the failed
    // connect ends it.
    sessions.insert(videochat->chatID, session);
    return session;
}

// Starts the connect, runs the caller's meanwhile step and only then deals with a refusal. A true
// result means that the attempt has begun; whether it succeeds is told later through the session
// callbacks.
void OpenTokDelegate::attemptSessionConnect(const std::shared_ptr<VideoSession> &session, const Videochat &videochat,
                                            const std::function<void()> &meanwhile)
{
    VideoError error;
    const bool connecting = session && session->connect(videochat.opentokToken, &error);
    // Runs before the failure path because endFailedCall looks the call up in call control, and
    // for a placed call it is this step that hands the call over.
    if (meanwhile)
        meanwhile();
    if (connecting)
        return;
    // No session: the client refused the call (another server's key, no room); it ends as a failed connect does.
    Log::error(session ? describe(error) : QStringLiteral("No video session for the call"));
    endFailedCall(videochat.chatID, true);
}

void OpenTokDelegate::endFailedCall(const QString &chatID, bool banner)
{
    // Looked up before the disconnect, which has call control end the call and may take the record
    // away. The direction is still needed for the banner.
    const auto record = control.recordFor ? control.recordFor(chatID) : std::nullopt;
    disconnect(record, chatID, true);
    if (banner && record && control.connectFailed)
        control.connectFailed(record->direction);
}

// Compares addresses, so it finds the very object a callback came from. Entries with a null
// session never match.
std::optional<QString> OpenTokDelegate::chatIDOf(const VideoSession &session) const
{
    for (auto it = sessions.cbegin(); it != sessions.cend(); ++it)
        if (it.value().get() == &session)
            return it.key();
    return std::nullopt;
}

// Asks the backend for a room and, once it answers, connects to it. Any path without a usable room
// calls failed, with the result code if there is one; finally runs last on every path.
void OpenTokDelegate::initiate(std::optional<int> userID, std::function<void(const Videochat &)> success,
                               std::function<void()> finally, std::function<void(std::optional<int>)> failed)
{
    if (!control.sendInitiate) {
        if (failed)
            failed(std::nullopt);
        if (finally)
            finally();
        return;
    }
    // The completion holds this delegate until it has run.
    const auto answered = std::make_shared<bool>(false);
    // The completion may run before this call returns. The shared flag records that, so that the
    // session is not prepared below for a call already dealt with. A missing user ID is sent as
    // -1.
    control.sendInitiate(
        userID.value_or(-1),
        [self = shared_from_this(), success = std::move(success), finally = std::move(finally),
         failed = std::move(failed), answered](const VideochatInitiateResponse *reply, const RequestFailure *failure) {
            *answered = true;
            auto done = [&finally] {
                if (finally)
                    finally();
            };
            // A failure without a result code still reaches the caller, but call control hears
            // only of those that have one.
            if (!reply) {
                const std::optional<int> code = failure ? failure->code : std::nullopt;
                if (code && self->control.initiateFailed)
                    self->control.initiateFailed(*code);
                if (failed)
                    failed(code);
                return done();
            }
            // Sessions are keyed by the chat ID, so without one there is nothing to connect. Call
            // control still gets the reply before the caller is told of the failure.
            if (!reply->chatID) {
                if (self->control.initiatedCall)
                    self->control.initiatedCall(*reply);
                Log::error(QStringLiteral("No chatID found for initiated call"));
                if (failed)
                    failed(std::nullopt);
                return done();
            }
            const Videochat videochat = reply->videochat();
            auto session = self->client ? self->client->makeSession(videochat.opentokKey, videochat.opentokSession,
                                                                    self->weak_from_this())
                                        : nullptr;
            // Stored before the connect, as a callback that arrives during it is accepted only
            // from a session in the table.
            self->sessions.insert(videochat.chatID, session);
            self->showFeedbackPrompt = reply->requestFeedback.value_or(false);
            // Set before the connect, because a connect refused at once resets this manager along
            // with the rest of the call's state.
            self->playTogetherManager()->targetUser = reply->targetUser;
            // The room's join goes out first: the call is recorded and handed to the system's calls while the media
            // server answers.
            self->attemptSessionConnect(session, videochat, [&] {
                if (self->control.initiatedCall)
                    self->control.initiatedCall(*reply);
            });
            if (success)
                success(videochat);
            done();
        });
    // The connection to the media server is readied while the backend makes the call's room; the initiate, the
    // longer of the two, goes out first.
    if (client && !*answered)
        client->prepareSession();
}

// For callers that know only the videochat: the record comes from call control, which is also
// asked to end the call.
void OpenTokDelegate::disconnect(const Videochat &videochat)
{
    const auto record = control.recordFor ? control.recordFor(videochat.chatID) : std::nullopt;
    disconnect(record, videochat.chatID, true);
}

// Ends the media first, then the local state, then the system's call. It also works for a chat
// without a session or a record, in which case the steps that need them are skipped.
void OpenTokDelegate::disconnect(const std::optional<CallRecord> &chat, const QString &chatID, bool endSystemCall)
{
    std::optional<VideoError> recorded;
    // A failed step does not stop the ones after it. Only the last error is kept, so there is at
    // most one log entry.
    auto note = [&recorded](bool ok, const VideoError &error) {
        if (!ok)
            recorded = error;
    };
    // This copy keeps the session alive through the rest of the method, although its table entry
    // is removed below.
    const auto session = sessions.value(chatID);
    if (session) {
        VideoError error;
        // A received call takes its subscriber and publisher off the session one by one; a placed
        // call goes straight to the disconnect.
        if (chat && chat->direction == CallDirection::inbound) {
            if (subscriber)
                note(session->unsubscribe(subscriber, &error), error);
            if (auto source = publisher())
                note(session->unpublish(source, &error), error);
        }
        note(session->disconnect(&error), error);
    }
    if (recorded)
        Log::error(describe(*recorded));
    // Removed before call control is told, so that a videochatEnd posted in answer, or a late
    // callback from this session, finds no entry and does nothing.
    sessions.remove(chatID);
    subscriber.reset();
    // The call's own state goes with its session, so the next call starts clean.
    resetCallState();
    // Without a record the chat is neither remembered as ended nor ended in call control.
    if (chat) {
        // The list holds each ID once, even if the same call is ended again.
        if (!endedChatIds.contains(chat->chatID))
            endedChatIds.append(chat->chatID);
        if (endSystemCall && control.endCall)
            control.endCall(chat->chatID);
    }
}

// Covers the state that belongs to one call and is not keyed by its chat. The publisher is left
// alone, as it serves the next call too.
void OpenTokDelegate::resetCallState()
{
    isRecording = false;
    activeConnection.reset();
    clearPlayTogetherManager();
}

void OpenTokDelegate::subscribe(const VideoStreamRef &stream, const Videochat &videochat)
{
    auto made = client ? client->makeSubscriber(stream, weak_from_this()) : nullptr;
    if (!made)
        return;
    // Kept before subscribing, because the subscriber callbacks are accepted only from the object
    // stored here. It replaces the subscriber of an earlier stream.
    subscriber = made;
    const auto session = sessions.value(videochat.chatID);
    if (!session)
        return;
    VideoError error;
    // A subscribe that is refused at once ends the whole call, not just the incoming picture.
    if (!session->subscribe(made, &error)) {
        Log::error(describe(error));
        disconnect(videochat);
    }
}

// Puts the shared publisher on the chat's session. Without a publisher or a session nothing
// happens; a refused publish ends the call, as a refused subscribe does.
void OpenTokDelegate::publish(bool, const Videochat &videochat)
{
    auto source = publisher();
    if (!source)
        return;
    const auto session = sessions.value(videochat.chatID);
    if (!session)
        return;
    VideoError error;
    if (!session->publish(source, &error)) {
        Log::error(describe(error));
        disconnect(videochat);
    }
}

void OpenTokDelegate::switchCameraFeed()
{
    auto source = publisher();
    if (!source)
        return;
    // Cameras that do not say where they look are stepped through in turn.
    if (!source->camerasHavePositions() && source->cameraCount() > 1)
        return source->stepCamera();
    // Front turns to back, and any other position turns to front.
    source->setCameraPosition(source->cameraPosition() == Platform::VideoCameraPosition::front
                                  ? Platform::VideoCameraPosition::back
                                  : Platform::VideoCameraPosition::front);
}

void OpenTokDelegate::resetCameraFeed()
{
    if (auto source = publisher())
        source->setCameraPosition(Platform::VideoCameraPosition::front);
}

void OpenTokDelegate::setSubscriberConnected()
{
    isSubscriberConnected = true;
}

// Returns the state read back after the switch, not the one asked for, so without a publisher the
// result is false.
bool OpenTokDelegate::toggleAudio()
{
    setAudioEnabled(!isAudioEnabled());
    return isAudioEnabled();
}

bool OpenTokDelegate::toggleVideo()
{
    setVideoEnabled(!isVideoEnabled());
    return isVideoEnabled();
}

// Lets go of this object's reference only; a holder elsewhere keeps the old manager, while the
// next request here makes a new one.
void OpenTokDelegate::clearPlayTogetherManager()
{
    playTogether.reset();
}

void OpenTokDelegate::startArchive(const std::optional<Videochat> &videochat,
                                   std::function<void(const Platform::RequestError &)> onError)
{
    if (!control.sendArchiveStart)
        return;
    // Captures a copy of the one function it needs and not this object, so the reply may come
    // after the delegate is gone. The caller hears of every failure, call control only of those
    // with a result code.
    control.sendArchiveStart(
        videochat ? videochat->chatID : QString(),
        [onError = std::move(onError), failed = control.archiveStartFailed](const RequestFailure *failure) {
            if (!failure) {
                Log::info(QStringLiteral("Archive start request successful"));
                return;
            }
            if (onError)
                onError(failure->error);
            if (failure->code && failed)
                failed(*failure->code);
        });
}

void OpenTokDelegate::sendSignal(const QString &chatID, const QString &type, const QString &data,
                                 const VideoConnectionRef &to)
{
    // An unknown chat ID yields a null session, so a signal sent after the call has ended is
    // dropped. Passing no error object means that a failed send goes unreported.
    if (const auto session = sessions.value(chatID))
        session->signal(type, data, to, nullptr);
}

// Turns the reference a callback brings into the owning pointer. Null means that the session has
// left the table, which is how late callbacks from ended calls are filtered out.
std::shared_ptr<VideoSession> OpenTokDelegate::held(const VideoSession &session) const
{
    for (const auto &candidate : sessions)
        if (candidate.get() == &session)
            return candidate;
    return nullptr;
}

// The same filter for subscribers: one that has been replaced or reset no longer matches.
bool OpenTokDelegate::holds(const VideoSubscriber &candidate) const
{
    return subscriber.get() == &candidate;
}

void OpenTokDelegate::sessionDidConnect(VideoSession &session)
{
    const auto own = held(session);
    if (!own)
        return;
    Log::info(QStringLiteral("session did connect"));
    post(NotificationNameExt::openTokSessionDidConnect(), own);
}

void OpenTokDelegate::sessionDidDisconnect(VideoSession &session)
{
    // This pointer keeps the session valid during the post, even if an observer ends the call and
    // the table lets go of it.
    const auto own = held(session);
    if (!own)
        return;
    Log::info(QStringLiteral("session did disconnect"));
    // An observer may end the call during this post. The lookup below then finds no entry, and the
    // call is not ended a second time.
    post(NotificationNameExt::openTokSessionDidDisconnect(), own);
    // Sessions this delegate ends leave its table first: one still held dropped by itself (the server went, the
    // room was destroyed), and its call ends with it.
    if (const auto chatID = chatIDOf(session))
        endFailedCall(*chatID, false);
}

// Reports the error to observers first, then ends the call in one of two ways: a connection that
// dropped is announced as lost, any other failure as a failed connect.
void OpenTokDelegate::sessionDidFail(VideoSession &session, const VideoError &error)
{
    if (!held(session))
        return;
    Log::error(QStringLiteral("session did fail with error: ") + describe(error));
    post(NotificationNameExt::openTokSessionDidFailWithError(), error);
    // Looked up after the post, since an observer may already have ended the call.
    const auto chatID = chatIDOf(session);
    if (!chatID)
        return;
    // The media server went away under a call that was up: it ends, saying so.
    if (error.code == VideoError::connectionDropped) {
        // Read before the call is ended, because the record may be gone afterwards. The loss is
        // announced only for a call that call control knew.
        const bool held = control.recordFor && control.recordFor(*chatID);
        endFailedCall(*chatID, false);
        if (held && control.connectionLost)
            control.connectionLost();
        return;
    }
    // A refused token or a server that cannot be reached: the call ends with its banner.
    endFailedCall(*chatID, true);
}

void OpenTokDelegate::sessionConnectionCreated(VideoSession &session, const VideoConnectionRef &connection)
{
    const auto own = held(session);
    if (!own)
        return;
    Log::info(QStringLiteral("session connection created"));
    // Marks the connection as the call's other participant; sessionReceivedSignal accepts signals
    // from this one alone. A newer connection takes the place of an earlier one.
    activeConnection = connection;
    post(NotificationNameExt::openTokSessionConnectionCreated());
    const bool enabled = control.playTogetherEnabled && control.playTogetherEnabled();
    // Sent to the new connection only. The other side's message of the same type arrives in
    // sessionReceivedSignal and fills inviteeGames.
    if (enabled)
        own->signal(SIGNAL_PLAY_TOGETHER_ENABLED_GAMES,
                    control.locallyAvailableGames ? control.locallyAvailableGames() : QString(), connection, nullptr);
}

// The session itself stays connected and in the table. With no active connection, incoming signals
// are ignored until another connection is created.
void OpenTokDelegate::sessionConnectionDestroyed(VideoSession &session, const VideoConnectionRef &)
{
    const auto own = held(session);
    if (!own)
        return;
    Log::info(QStringLiteral("session connection destroyed"));
    activeConnection.reset();
    clearPlayTogetherManager();
    post(NotificationNameExt::openTokSessionConnectionDestroyed(), own);
}

void OpenTokDelegate::sessionStreamCreated(VideoSession &session, const VideoStreamRef &stream)
{
    const auto own = held(session);
    if (!own)
        return;
    Log::info(QStringLiteral("session stream created"));
    // The session and stream travel together because this method does not subscribe by itself;
    // whoever observes the event can pass the stream to subscribe().
    post(NotificationNameExt::openTokSessionStreamCreated(), OpenTokSessionStreamCreatedNotification{own, stream});
}

void OpenTokDelegate::sessionStreamDestroyed(VideoSession &session, const VideoStreamRef &)
{
    const auto own = held(session);
    if (!own)
        return;
    Log::info(QStringLiteral("session stream destroyed"));
    // Only announces the loss: the subscriber stays in place until the call ends or another stream
    // replaces it.
    post(NotificationNameExt::openTokSessionStreamDestroyed(), own);
}

void OpenTokDelegate::sessionArchiveStarted(VideoSession &session, const QString &, const std::optional<QString> &)
{
    if (!held(session))
        return;
    Log::info(QStringLiteral("session started archive"));
    // Follows the session's own event and not the reply to startArchive, so a request that was
    // merely accepted does not count as recording.
    isRecording = true;
}

void OpenTokDelegate::sessionArchiveStopped(VideoSession &session, const QString &)
{
    if (!held(session))
        return;
    Log::info(QStringLiteral("session stopped archive"));
    isRecording = false;
}

// Logs each signal from a held session, then drops those that are not from the other participant,
// and last sorts the rest by type. Types that match no branch are ignored.
void OpenTokDelegate::sessionReceivedSignal(VideoSession &session, const std::optional<QString> &type,
                                            const VideoConnectionRef &from, const std::optional<QString> &data)
{
    const auto own = held(session);
    if (!own)
        return;
    const auto self = own->connection();
    // Compares optional IDs, so two missing ones count as equal. With own connection A and active
    // connection B, a signal from B passes, one from A is an echo, and one from C is dropped by
    // the check below.
    const bool isEcho = (self ? std::optional(self->connectionId) : std::nullopt)
                        == (from ? std::optional(from->connectionId) : std::nullopt);
    // Only the type and the length: a signal's data is the other side's.
    Log::info(QStringLiteral("session received signal: ") + type.value_or(QStringLiteral("nil"))
              + QStringLiteral(" >> with data length: ")
              + (data ? QString::number(data->size()) : QStringLiteral("nil")) + QStringLiteral(" >> with isEcho: ")
              + (isEcho ? QStringLiteral("true") : QStringLiteral("false")));
    // A signal counts only from the call's other participant.
    if (!from || !activeConnection || from->connectionId != activeConnection->connectionId || isEcho)
        return;
    if (!type)
        return;
    if (*type == SIGNAL_ARCHIVE_STATUS) {
        if (!data)
            return;
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(data->toUtf8(), &parseError);
        if (parseError.error != QJsonParseError::NoError) {
            Log::error(QStringLiteral("Error parsing archive_status signal"));
            return;
        }
        if (!document.isObject())
            return;
        const QJsonObject object = document.object();
        // One value that is not a string voids the whole object: {"status":"x","n":1} is dropped
        // because of n.
        for (auto it = object.begin(); it != object.end(); ++it)
            if (!it.value().isString())
                return;
        // A text that matches no ArchiveStatus ends here without a notification.
        const auto status = fromRawValue<ArchiveStatus>(object.value(QStringLiteral("status")).toString());
        if (!status)
            return;
        post(NotificationNameExt::openTokSessionReceivedSignal(), *status);
        return;
    }
    // The answers and the room's end carry their room's key, which the in-call screen compares with its own.
    if (*type == SIGNAL_PLAY_TOGETHER_INVITE && data) {
        post(NotificationNameExt::openTokSignalPlayTogetherInvite(), *data);
        // The manager gets the key after the post, so observers must take it from the notification
        // and not from the manager.
        playTogetherManager()->receivedGameRoomKey = *data;
    } else if (*type == SIGNAL_PLAY_TOGETHER_INVITE_ACCEPTED) {
        // The optional is posted as it came, so an answer without a key still reaches observers;
        // an invite or a room's end without one does not.
        post(NotificationNameExt::openTokSignalPlayTogetherInviteAccepted(), data);
    } else if (*type == SIGNAL_PLAY_TOGETHER_INVITE_DECLINED) {
        post(NotificationNameExt::openTokSignalPlayTogetherInviteDeclined(), data);
    } else if (*type == SIGNAL_PLAY_TOGETHER_ROOM_ENDED) {
        if (data)
            post(NotificationNameExt::openTokSignalPlayTogetherRoomEnded(), *data);
    } else if (*type == SIGNAL_PLAY_TOGETHER_ENABLED_GAMES) {
        if (data) {
            // Stored before the post, as this event carries no data and observers have to read the
            // games from the manager.
            playTogetherManager()->inviteeGames = *data;
            post(NotificationNameExt::openTokSignalPlayTogetherEnabledGames());
        }
    }
}

void OpenTokDelegate::subscriberDidConnect(VideoSubscriber &source)
{
    if (!holds(source))
        return;
    // Posts the owning pointer, which holds() has just matched to the source, so an observer can
    // keep the subscriber.
    post(NotificationNameExt::openTokSubsciberDidConnectToStream(), subscriber);
    Log::info(QStringLiteral("subscriber did connect"));
}

// Reports the failure without ending the call, unlike a subscribe that is refused at once.
void OpenTokDelegate::subscriberDidFail(VideoSubscriber &source, const VideoError &error)
{
    if (!holds(source))
        return;
    post(NotificationNameExt::openTokSubsciberDidFailWithError(), error);
    Log::error(QStringLiteral("subscriber did fail with error: ") + describe(error));
}

// The reason goes to the log only; observers learn just that the picture stopped.
void OpenTokDelegate::subscriberVideoDisabled(VideoSubscriber &source, int reason)
{
    if (!holds(source))
        return;
    post(NotificationNameExt::opentokSubscriberVideoDisabled());
    Log::info(QStringLiteral("subscriberVideoDisabled with reason ") + QString::number(reason));
}

void OpenTokDelegate::subscriberVideoEnabled(VideoSubscriber &source, int reason)
{
    if (!holds(source))
        return;
    post(NotificationNameExt::opentokSubscriberVideoEnabled());
    Log::info(QStringLiteral("subscriberVideoEnabled with reason ") + QString::number(reason));
}

// Just a warning: no subscriber state changes here, and a real stop comes through
// subscriberVideoDisabled.
void OpenTokDelegate::subscriberVideoDisableWarning(VideoSubscriber &source)
{
    if (!holds(source))
        return;
    post(NotificationNameExt::opentokSubscriberVideoDisableWarning());
    Log::info(QStringLiteral("subscriberVideoDisableWarning"));
}
