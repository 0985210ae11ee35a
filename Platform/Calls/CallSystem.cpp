/*
 * Keeps the list of calls and settles with the app's delegate what happens to them. A start,
 * answer, mute or end goes to the delegate as a CallAction through perform, and a refusal is
 * reported back to whoever asked. Accepted changes are written to the entries and announced with
 * changed. Starting or answering a call ends the others that are up, while those still ringing are
 * left alone. The audio session follows the list: it is activated when a call is started or
 * answered, and deactivated once an ended call leaves none up.
 */
#include "Platform/Calls/CallSystem.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace Platform {

CallAction::CallAction(Kind kind, QUuid callUUID, QString handle, bool isMuted)
    : what(kind)
    , uuid(callUUID)
    , handleValue(std::move(handle))
    , muted(isMuted)
{
}

CallSystem::CallSystem(QObject *parent)
    : QObject(parent)
{
}

CallSystem::~CallSystem() = default;

CallSystem &CallSystem::shared()
{
    // Never deleted, so it is not torn down with the other statics at exit.
    static CallSystem *system = new CallSystem();
    return *system;
}

// May be null: actions are then refused and the audio notices skipped.
void CallSystem::setDelegate(CallProviderDelegate *d)
{
    delegate = d;
}

// Accepts every call by default; a subclass overrides it to turn calls away.
std::optional<QString> CallSystem::refusal(const QUuid &, const CallUpdate &)
{
    return std::nullopt;
}

void CallSystem::complete(Completion completion, std::optional<QString> error)
{
    if (!completion)
        return;
    // Posted to the event loop, so the completion never runs inside the request that was given it,
    // and is dropped if this object is destroyed first.
    QTimer::singleShot(0, this, [completion = std::move(completion), error] { completion(error); });
}

void CallSystem::reportNewIncomingCall(const QUuid &uuid, const CallUpdate &update, Completion completion)
{
    std::optional<QString> refused = refusal(uuid, update);
    if (!refused && call(uuid))
        refused = QStringLiteral("A call with this identity is already known.");
    if (!refused) {
        entries.append(Entry{uuid, update.remoteHandle, update.localizedCallerName, update.hasVideo});
        emit changed();
    }
    complete(std::move(completion), refused);
}

void CallSystem::reportOutgoingCallConnected(QUuid uuid)
{
    // A call that is ringing or already active is left as it is, so a repeated report emits
    // nothing.
    for (Entry &entry : entries)
        if (entry.uuid == uuid && entry.state == State::outgoing) {
            entry.state = State::active;
            emit changed();
        }
}

void CallSystem::reportCallEnded(QUuid uuid, CallEndedReason)
{
    if (!call(uuid))
        return;
    // The app itself reports this end, so it is not asked again through perform.
    applyEnd(uuid);
}

void CallSystem::requestStart(QUuid uuid, const QString &handle, Completion completion)
{
    if (call(uuid)) {
        complete(std::move(completion), QStringLiteral("A call with this identity is already known."));
        return;
    }
    // Listed before the delegate is asked, so that a lookup made during perform finds the call.
    entries.append(Entry{uuid, handle, handle, true, State::outgoing});
    // The new entry is outgoing and already counts as up, so ending the others here does not
    // deactivate the audio session.
    endOthers(uuid);
    if (!perform(CallAction(CallAction::Kind::start, uuid, handle))) {
        entries.removeIf([&](const Entry &e) { return e.uuid == uuid; });
        complete(std::move(completion), QStringLiteral("The app refused to start the call."));
        return;
    }
    emit changed();
    if (!audioActive) {
        audioActive = true;
        if (delegate)
            delegate->didActivateAudioSession();
    }
    complete(std::move(completion), std::nullopt);
}

void CallSystem::requestEnd(QUuid uuid, Completion completion)
{
    if (!call(uuid)) {
        complete(std::move(completion), QStringLiteral("No such call."));
        return;
    }
    const bool ended = end(uuid);
    complete(std::move(completion), ended ? std::nullopt : std::optional(QStringLiteral("The app refused the end.")));
}

void CallSystem::requestSetMuted(QUuid uuid, bool muted, Completion completion)
{
    const std::optional<Entry> found = call(uuid);
    if (!found || found->state == State::ringing) {
        complete(std::move(completion), QStringLiteral("No such call is up."));
        return;
    }
    const bool done = setMuted(uuid, muted);
    complete(std::move(completion), done ? std::nullopt : std::optional(QStringLiteral("The app refused the mute.")));
}

bool CallSystem::answer(QUuid uuid)
{
    const std::optional<Entry> found = call(uuid);
    if (!found || found->state != State::ringing)
        return false;
    // The other calls are ended before the app is asked, so they are gone even if it then refuses
    // the answer.
    endOthers(uuid);
    if (!perform(CallAction(CallAction::Kind::answer, uuid)))
        return false;
    // Searched again by identity: found is a copy, and the delegate may have changed the list
    // during perform.
    for (Entry &entry : entries)
        if (entry.uuid == uuid)
            entry.state = State::active;
    emit changed();
    if (onAnswered)
        onAnswered();
    if (!audioActive) {
        audioActive = true;
        if (delegate)
            delegate->didActivateAudioSession();
    }
    return true;
}

bool CallSystem::setMuted(QUuid uuid, bool muted)
{
    const std::optional<Entry> found = call(uuid);
    if (!found || found->state == State::ringing)
        return false;
    if (!perform(CallAction(CallAction::Kind::setMuted, uuid, {}, muted)))
        return false;
    for (Entry &entry : entries)
        if (entry.uuid == uuid)
            entry.muted = muted;
    emit changed();
    return true;
}

bool CallSystem::end(QUuid uuid)
{
    if (!call(uuid))
        return false;
    // A refusal leaves the call in the list, untouched.
    if (!perform(CallAction(CallAction::Kind::end, uuid)))
        return false;
    applyEnd(uuid);
    return true;
}

void CallSystem::applyEnd(QUuid uuid)
{
    // The delegate may already have reported the end during perform; the second removal then finds
    // nothing, and changed is not emitted twice.
    if (entries.removeIf([&](const Entry &e) { return e.uuid == uuid; }) == 0)
        return;
    emit changed();
    deactivateIfIdle();
}

void CallSystem::endOthers(const QUuid &keep)
{
    // Identities are collected first because ending a call removes its entry, which would upset a
    // loop over the list.
    QList<QUuid> up;
    for (const Entry &entry : entries)
        if (entry.uuid != keep && entry.state != State::ringing)
            up.append(entry.uuid);
    // A refusal does not save the call here: it is removed all the same, so that two calls are
    // never up together.
    for (const QUuid &uuid : up)
        if (!end(uuid))
            applyEnd(uuid);
}

void CallSystem::deactivateIfIdle()
{
    // A call that only rings holds no sound: once no call is up the sound stops, so that a ringing call answered
    // next is told its sound has started, as the call that was up was.
    const bool up =
        std::any_of(entries.cbegin(), entries.cend(), [](const Entry &e) { return e.state != State::ringing; });
    if (up || !audioActive)
        return;
    audioActive = false;
    if (delegate)
        delegate->didDeactivateAudioSession();
}

bool CallSystem::perform(CallAction action)
{
    if (!delegate)
        return false;
    // The outcome is read as soon as the delegate returns, so an action fulfilled later counts as
    // refused.
    delegate->perform(action);
    return action.outcome() == CallAction::Outcome::fulfilled;
}

// Gives a copy: changing it does not change the list.
std::optional<CallSystem::Entry> CallSystem::call(const QUuid &uuid) const
{
    for (const Entry &entry : entries)
        if (entry.uuid == uuid)
            return entry;
    return std::nullopt;
}

std::optional<CallSystem::Entry> CallSystem::ringingCall() const
{
    // Entries are appended as they arrive, so going backwards finds the newest ringing call.
    for (auto it = entries.crbegin(); it != entries.crend(); ++it)
        if (it->state == State::ringing)
            return *it;
    return std::nullopt;
}

std::optional<QString> FakeCallSystem::refusal(const QUuid &, const CallUpdate &)
{
    // Taking the refusal also clears it, so one that is set turns away a single incoming call.
    return std::exchange(nextRefusal, std::nullopt);
}

} // namespace Platform
