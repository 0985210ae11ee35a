/*
 * Ties the app's video calls to the system's call handling. A call enters through incoming or
 * initatedCall, is kept in `chats` under a fresh UUID, and is from then on driven by the actions
 * the system hands to perform. The functions that end calls only mark the chat and ask the call
 * manager; the end request, the notification and the removal happen in performEnd. Side tables
 * keyed by the UUID hold the ring timer, the status check and a timeout, and must be emptied along
 * with the chat. The work is stateful and leans on that order.
 */
#include "Talvik/Videochat/ProviderDelegate.h"

#include "Core/API/Provider/RequestScope.h"
#include "Core/API/Response/ResponseExt.h"
#include "Core/Localization/LocalizedString.h"
#include "Core/Log/Log.h"
#include "Core/Model/User.h"
#include "Core/Module/Analytics/AnalyticsEvent.h"
#include "Platform/Foundation/Guarded.h"
#include "Platform/UI/UIApplication.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/App/AppFeatures.h"
#include "Talvik/Error/Videochat/VideochatErrors.h"
#include "Talvik/Response/Videochat/VideochatResponses.h"
#include "Talvik/Videochat/CallNotificationNames.h"
#include "Talvik/Videochat/VideochatSessionControl.h"
#include "Talvik/Videochat/VideochatStatusTimer.h"

namespace {

// Hands out the slot itself, so shared() can fill it on first use and setShared() can replace what
// it holds.
std::unique_ptr<ProviderDelegate> &sharedSlot()
{
    static std::unique_ptr<ProviderDelegate> slot;
    return slot;
}

// The end requests of calls: logout ends the calls as it ends the account, and the other side hears of an end only
// once its request is through, so they go out and are answered whatever becomes of the account that made the call.
// Never destroyed, as the request layer they wait on.
RequestScope &callEnds()
{
    static RequestScope *const scope = new RequestScope;
    return *scope;
}

// Every word's first letter upper case, the rest lower case.
QString capitalized(const QString &text)
{
    QString out = text.toLower();
    // Only white space starts a new word: "ANNA-MARIA lopez" becomes "Anna-maria Lopez".
    bool start = true;
    for (QChar &c : out) {
        if (c.isSpace()) {
            start = true;
        } else if (start) {
            c = c.toUpper();
            start = false;
        }
    }
    return out;
}

QString handleText(const std::shared_ptr<User> &user)
{
    // A missing user and a name of nothing but spaces both fall through to the localized
    // "unknown", so the call's handle does not come from a blank name.
    if (user && !user->name().trimmed().isEmpty())
        return user->name().trimmed();
    return LocalizedString::unknown();
}

// The reason for an end that neither a timer nor a screen explained. An answered call gives hangup
// in either direction, and an unanswered inbound one ended on this side gives decline. An
// unanswered outbound call, or an inbound one the other side ended, gives none.
std::optional<VideochatEndReason> ruleReason(const ProviderDelegate::Chat &chat)
{
    if (chat.answered)
        return VideochatEndReason::hangup;
    if (chat.direction == CallDirection::inbound && !chat.endedRemote)
        return VideochatEndReason::decline;
    return std::nullopt;
}

} // namespace

ProviderDelegate &ProviderDelegate::shared()
{
    auto &slot = sharedSlot();
    if (!slot)
        slot = std::make_unique<ProviderDelegate>(Platform::CallSystem::shared());
    return *slot;
}

void ProviderDelegate::setShared(std::unique_ptr<ProviderDelegate> delegate)
{
    sharedSlot() = std::move(delegate);
}

ProviderDelegate::ProviderDelegate(Platform::CallSystem &system)
    : system(system)
    , manager(system)
{
    // Last in construction, when the members the actions use exist.
    system.setDelegate(this);
}

ProviderDelegate::~ProviderDelegate()
{
    // The system holds a plain pointer to this object, so it is taken back first. The ring timers
    // capture `this` as well and are cancelled next.
    system.setDelegate(nullptr);
    for (auto &timer : ringTimers)
        timer.cancel();
}

// The pointer leads into `chats` and holds only until the list changes; callers that go on to
// remove a call copy the chat or its UUID first.
ProviderDelegate::Chat *ProviderDelegate::find(const QUuid &uuid)
{
    for (Chat &chat : chats)
        if (chat.callUUID == uuid)
            return &chat;
    return nullptr;
}

bool ProviderDelegate::isRinging(const QUuid &callUUID) const
{
    const auto timer = ringTimers.constFind(callUUID);
    // A timer that has fired stays in the table until its call ends or is forgotten, so its
    // presence alone does not mean ringing.
    return timer != ringTimers.constEnd() && timer->isActive();
}

// Rings for a new call: it is reported to the system, listed, and given a limited time to be
// answered. The completion hears no error for a duplicate, as that call is already being handled.
void ProviderDelegate::incoming(const Videochat &videochat, const std::shared_ptr<User> &from, bool hasVideo,
                                bool reportFailure, std::function<void(std::optional<QString>)> onCompletion)
{
    // A repeated new-call push, or a link to a call that already rings, changes nothing.
    if (incomingChatAlreadyExists(videochat.chatID)) {
        if (onCompletion)
            onCompletion(std::nullopt);
        return;
    }
    openTokDelegate = VideochatSessionControl::current();
    Chat chat{videochat, from, QUuid::createUuid(), false, CallDirection::inbound, false};
    incomingCall(chat.callUUID, handleText(from), hasVideo, reportFailure, std::move(onCompletion));
    chats.append(chat);
    openTokDelegate->setPlayTogetherTarget(from);
    const QUuid uuid = chat.callUUID;
    ringTimers.insert(uuid, Platform::DateFormatEnvironment::singleShot(ringTime, &lifetime, [this, uuid] {
                          // The call may have gone before the timer fires; a timeout noted for it
                          // then would stay in the table with no end to use it.
                          if (!find(uuid))
                              return;
                          // Noted before the end is asked for, since performEnd looks here first
                          // and sends timeout rather than decline.
                          timedOut.insert(uuid, VideochatEndReason::timeout);
                          manager.end(uuid);
                      }));
}

// Catches a call that was over before it could be picked up here. Any status but ringing ends a
// still unanswered call as if from the other side; a failed reply changes nothing and leaves the
// ring timer to decide.
void ProviderDelegate::checkStatus(const Chat &chat)
{
    const QUuid uuid = chat.callUUID;
    // The account the call rang for asks; a reply for a call forgotten or ended meanwhile is dropped with its entry.
    Account::requests().request<VideochatStatusResponse>(
        statusChecks[uuid], videochatApiProvider(), VideochatAPI::status(chat.videochat.chatID), nullptr,
        Platform::guarded(alive, [this, uuid](Platform::Result<VideochatStatusResponse, Platform::RequestError> reply) {
            statusChecks.erase(uuid);
            Chat *found = find(uuid);
            // Once the call is answered or gone the reply says nothing about it any more.
            if (!reply || !found || found->answered)
                return;
            if (reply.value().status == VideochatStatus::ringing)
                return;
            endCall(*found);
        }));
}

// Reports the call and finishes the bookkeeping in the system's reply. On a refusal the call is
// forgotten. With reportFailure an accepted call is at once reported as failed and forgotten too,
// without a status check. Otherwise it joins the manager's calls and its status is asked.
void ProviderDelegate::incomingCall(const QUuid &uuid, const QString &handle, bool hasVideo, bool reportFailure,
                                    std::function<void(std::optional<QString>)> onCompletion)
{
    Platform::CallUpdate update{handle, capitalized(handle), hasVideo};
    system.reportNewIncomingCall(
        uuid, update,
        Platform::guarded(alive, [this, uuid, handle, reportFailure,
                                  onCompletion = std::move(onCompletion)](std::optional<QString> error) {
            if (error) {
                Log::error(QStringLiteral("incomingCall(uuid:handle:hasVideo:reportFailure:onCompletion:) ") + *error);
                forget(uuid);
            } else {
                manager.add(Call{uuid, handle});
                if (reportFailure) {
                    system.reportCallEnded(uuid, Platform::CallEndedReason::failed);
                    manager.calls.removeIf([&](const Call &call) { return call.uuid == uuid; });
                    forget(uuid);
                } else if (const Chat *found = find(uuid)) {
                    // The call's status is asked once the system has taken the call: nothing goes out for one it
                    // refused.
                    checkStatus(*found);
                }
            }
            // Runs after the lists are settled. With reportFailure it still gets no error, because
            // the system did take the call.
            if (onCompletion)
                onCompletion(error);
        }));
}

// Drops every trace of a call without an end request or notification, unlike performEnd. It is
// meant for calls that never got going, and does no harm for a UUID that is not listed.
void ProviderDelegate::forget(const QUuid &uuid)
{
    stopRinging(uuid);
    timedOut.remove(uuid);
    statusChecks.erase(uuid);
    chats.removeIf([&](const Chat &chat) { return chat.callUUID == uuid; });
    // The latest call must not name a forgotten one, so the last still listed takes its place, or
    // none.
    if (latestChat && latestChat->callUUID == uuid)
        latestChat = chats.isEmpty() ? std::nullopt : std::optional(chats.last());
    if (chats.isEmpty())
        endedUUID.clear();
}

void ProviderDelegate::stopRinging(const QUuid &uuid)
{
    // Taking the entry out also clears a timer that has already fired; a UUID without an entry
    // yields a default timer, so stopping twice is fine.
    if (auto timer = ringTimers.take(uuid); timer.isActive())
        timer.cancel();
}

bool ProviderDelegate::incomingChatAlreadyExists(const QString &chatID) const
{
    return std::any_of(chats.cbegin(), chats.cend(), [&](const Chat &chat) { return chat.videochat.chatID == chatID; });
}

// Gives a copy: marks set on it do not reach the listed call, which is why endCall looks the call
// up again.
std::optional<ProviderDelegate::Chat> ProviderDelegate::chat(const Videochat &videochat) const
{
    for (const Chat &chat : chats)
        if (chat.videochat.chatID == videochat.chatID)
            return chat;
    return std::nullopt;
}

void ProviderDelegate::endCall(Chat &chat)
{
    chat.endedFrom(true);
    // The caller may hold a copy from chat(), while performEnd reads the listed call; both get the
    // mark so the reason comes out right.
    if (Chat *listed = find(chat.callUUID))
        listed->endedFrom(true);
    // Copied because `chat` may be the listed entry itself, as in checkStatus, and ending removes
    // that entry.
    const QUuid uuid = chat.callUUID;
    if (openTokDelegate) {
        openTokDelegate->setVideoEnabled(true);
        openTokDelegate->resetCameraFeed();
    }
    manager.end(uuid, [](std::optional<QString> error) {
        if (error)
            Log::error(QStringLiteral("endCall(for:) ") + *error);
    });
}

// The last call is the one added most recently, whether it rings or is answered. With no calls
// nothing happens.
void ProviderDelegate::endLastCall(bool fromRemote)
{
    if (chats.isEmpty())
        return;
    chats.last().endedFrom(fromRemote);
    manager.end(chats.last().callUUID, [](std::optional<QString> error) {
        if (error)
            Log::error(QStringLiteral("endLastCall(fromRemote:) ") + *error);
    });
}

// Without a chat id the last call is meant; an id that is not listed is ignored, so a repeated or
// late notice ends no other call.
void ProviderDelegate::endRemoteCall(const std::optional<QString> &chatID)
{
    if (!chatID) {
        endLastCall(true);
        return;
    }
    for (Chat &chat : chats)
        if (chat.videochat.chatID == *chatID) {
            chat.endedFrom(true);
            // The function returns right after this, since performEnd takes the call out of the
            // list being walked.
            manager.end(chat.callUUID);
            return;
        }
}

void ProviderDelegate::dismissCall(const std::optional<QString> &chatID)
{
    const Chat *found = nullptr;
    if (chatID) {
        for (const Chat &chat : chats)
            if (chat.videochat.chatID == *chatID) {
                found = &chat;
                break;
            }
    } else if (!chats.isEmpty()) {
        found = &chats.last();
    }
    if (!found)
        return;
    const QUuid uuid = found->callUUID;
    // Listed as ended beforehand, so performEnd sends no end request for it; the rest of the
    // ending, with its notification and clean-up, runs as usual.
    endedUUID.append(uuid);
    manager.end(uuid, [](std::optional<QString> error) {
        if (error)
            Log::error(QStringLiteral("dismissCall(forID:) ") + *error);
    });
}

void ProviderDelegate::endAllCalls(bool fromRemote)
{
    // Marked before any end is asked for, because performEnd works out each reason from the mark.
    for (Chat &chat : chats)
        chat.endedFrom(fromRemote);
    manager.endAll();
    if (openTokDelegate) {
        openTokDelegate->resetCameraFeed();
        openTokDelegate->setVideoEnabled(true);
    }
    // Stops the status timer even when no call was listed and so no end action comes to do it.
    VideochatStatusTimer::current().invalidateTimerIfValid();
}

void ProviderDelegate::initatedCall(const VideochatInitiateResponse &response)
{
    // A reply without a chat id names no call: nothing is started for it.
    if (!response.chatID || response.chatID->isEmpty()) {
        Log::error(QStringLiteral("No chatID found for initiated call"));
        return;
    }
    Chat chat{response.videochat(), response.targetUser, QUuid::createUuid(), false, CallDirection::outbound, false};
    // Listed before the start is asked for, so that an end action can find the call. It also
    // becomes the latest one, whose outbound direction tells didActivateAudioSession that there is
    // nothing to answer. No ring timer is set here.
    chats.append(chat);
    latestChat = chat;
    manager.start(Call{chat.callUUID, handleText(response.targetUser)}, [](std::optional<QString> error) {
        if (error)
            Log::error(QStringLiteral("initatedCall(response:) ") + *error);
    });
}

// True means only that the change was asked for: the audio follows in performSetMuted, and an
// error is just logged. An unknown chat id, a call the system does not hold and one still ringing
// give false.
bool ProviderDelegate::setMuted(const QString &chatID, bool muted)
{
    for (const Chat &chat : chats) {
        if (chat.videochat.chatID != chatID)
            continue;
        const std::optional<Platform::CallSystem::Entry> held = system.call(chat.callUUID);
        if (!held || held->state == Platform::CallSystem::State::ringing)
            return false;
        manager.setMuted(chat.callUUID, muted, [](std::optional<QString> error) {
            if (error)
                Log::error(QStringLiteral("setMuted(chatID:muted:) ") + *error);
        });
        return true;
    }
    return false;
}

// Without a videochat the screen still opens, as an incoming call with video on and not recording.
void ProviderDelegate::openVideochatController(const std::optional<Videochat> &videochat,
                                               const std::shared_ptr<User> &user)
{
    VideochatTransfer transfer;
    transfer.isIncoming = true;
    transfer.isVideoEnabled = true;
    transfer.isRecording = videochat ? videochat->chatArchiving : false;
    transfer.user = user;
    transfer.videochat = videochat;
    AppFeatures::shared().videochat->openCallScreen(transfer);
}

void ProviderDelegate::providerDidReset()
{
    Log::info(QStringLiteral("providerDidReset(_:)"));
}

// Each handler settles its action by fulfilling or failing it on every path, and one added here
// must do the same.
void ProviderDelegate::perform(Platform::CallAction &action)
{
    switch (action.kind()) {
    case Platform::CallAction::Kind::start:
        performStart(action);
        break;
    case Platform::CallAction::Kind::answer:
        performAnswer(action);
        break;
    case Platform::CallAction::Kind::setMuted:
        performSetMuted(action);
        break;
    case Platform::CallAction::Kind::end:
        performEnd(action);
        break;
    }
}

// The call is reported connected as soon as the system starts it, without waiting for the other
// side. The manager lists it only now, from the action's own UUID and handle.
void ProviderDelegate::performStart(Platform::CallAction &action)
{
    system.reportOutgoingCallConnected(action.callUUID());
    action.fulfill();
    manager.add(Call{action.callUUID(), action.handle()});
}

void ProviderDelegate::performAnswer(Platform::CallAction &action)
{
    Chat *found = find(action.callUUID());
    // Without its call there is nothing to answer: /videochat/answer never goes out with an empty chat id.
    if (!found || found->videochat.chatID.isEmpty()) {
        action.fail();
        return;
    }
    log(AnalyticsEvent::videochatAnswer());
    // Otherwise the ring timer would end the call that was just answered.
    stopRinging(found->callUUID);
    if (openTokDelegate) {
        openTokDelegate->insertNewSession(found->videochat);
        openTokDelegate->setAudioEnabled(true);
    }
    // The action does not wait for this reply. The handler captures nothing, so it works even when
    // this object has gone; only an error that carries a code is posted and handled.
    Account::requests().request<VideochatAnswerResponse>(
        videochatApiProvider(), VideochatAPI::answer(found->videochat.chatID), nullptr,
        [](Platform::Result<VideochatAnswerResponse, Platform::RequestError> reply) {
            if (reply)
                return;
            if (const std::optional<qint64> code = ResponseExt::errorCode(reply.error())) {
                NotificationCenterExt::post(NotificationNameExt::videochatAnsweredError(), reply.error());
                VideochatAnswerError(*code).handle();
            }
        });
    // Marked before the copy is taken, so that latestChat and the screen get the answered call.
    // From here a status reply is ignored and an end counts as hangup.
    found->markAnswered();
    const Chat answered = *found;
    // In the background no screen is opened; the rest of the answer goes on the same way.
    if (UIApplication::shared().applicationState() != UIApplication::State::background)
        openVideochatController(answered.videochat, answered.user);
    latestChat = answered;
    VideochatStatusTimer::current().updateInterval(VideochatStatusTimer::intervalInCall);
    action.fulfill();
}

void ProviderDelegate::performSetMuted(Platform::CallAction &action)
{
    // The state the action asks for, whatever the state was.
    if (openTokDelegate)
        openTokDelegate->setAudioEnabled(!action.isMuted());
    // Posted after the audio is switched, so listeners that read the state find the new one.
    NotificationCenterExt::post(NotificationNameExt::opentokPublisherAudioToggle());
    action.fulfill();
}

void ProviderDelegate::performEnd(Platform::CallAction &action)
{
    const QUuid uuid = action.callUUID();
    Chat *found = find(uuid);
    // A call already ended or forgotten has no chat left, so a second end action fails instead of
    // sending another request.
    if (!found) {
        action.fail();
        return;
    }
    log(AnalyticsEvent::videochatEnd());
    stopRinging(uuid);
    // The check runs out and its reply is dropped: cancelled, its connection could take the end request below with
    // it.
    statusChecks.erase(uuid);
    VideochatStatusTimer::current().invalidateTimerIfValid();
    action.fulfill();
    // `found` points into the list that is emptied of this call below, while the request and the
    // notification still need its data.
    const Chat ended = *found;
    endedChatIDs.insert(ended.videochat.chatID);
    // The ring timer's reason belongs to its own call; a reason a screen set stays; else the rule decides.
    std::optional<VideochatEndReason> reason = endCallReason;
    if (timedOut.contains(uuid))
        reason = timedOut.take(uuid);
    else if (!reason)
        reason = ruleReason(ended);
    // Calls that dismissCall put on this list end only on this side. For the others pendingEnds
    // counts the request until its reply, good or bad.
    if (!endedUUID.contains(uuid)) {
        ++pendingEnds;
        callEnds().request<VideochatEndResponse>(
            videochatApiProvider(), VideochatAPI::end(ended.videochat.chatID, reason), nullptr,
            Platform::guarded(
                alive, [this](Platform::Result<VideochatEndResponse, Platform::RequestError>) { --pendingEnds; }));
        endedUUID.append(uuid);
    }
    // Cleared with each end, used or not, so a screen's reason cannot pass to the next call.
    endCallReason = std::nullopt;
    // Removed before the notification goes out, so its listeners already find the call gone from
    // both lists.
    chats.removeIf([&](const Chat &chat) { return chat.callUUID == uuid; });
    manager.calls.removeIf([&](const Call &call) { return call.uuid == uuid; });
    // Its video session goes too, whether a screen is up or not.
    NotificationCenterExt::post(NotificationNameExt::videochatEnd(), ended);
    // While another call is listed it becomes the latest one, and the ended UUIDs and the video
    // session's shared state are kept for it. Only the last call's end clears them.
    if (!chats.isEmpty()) {
        latestChat = chats.last();
        return;
    }
    endedUUID.clear();
    latestChat = std::nullopt;
    if (openTokDelegate)
        openTokDelegate->clearAfterLastCall();
}

// The system has switched the audio on, which is the point where an inbound call's video session
// is answered. The session control is fetched anew first, so the answer goes to the current one.
// performAnswer and initatedCall set the latest call this works on; without one nothing more
// happens.
void ProviderDelegate::didActivateAudioSession()
{
    Log::info(QStringLiteral("AVAudioSession didActivate"));
    openTokDelegate = VideochatSessionControl::current();
    if (!latestChat)
        return;
    // Done for both directions; for an outbound call, which got no ring timer, it has no effect.
    stopRinging(latestChat->callUUID);
    if (latestChat->direction == CallDirection::outbound)
        return;
    openTokDelegate->answer(latestChat->videochat);
}

void ProviderDelegate::didDeactivateAudioSession()
{
    Log::info(QStringLiteral("AVAudioSession didDeactivate"));
}
