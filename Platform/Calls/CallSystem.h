#pragma once

#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace Platform {

// What a new incoming call shows: its handle, the caller's name as shown, and whether it has video.
struct CallUpdate {
    QString remoteHandle;
    QString localizedCallerName;
    bool hasVideo = true;
};

// Why the app says a call ended without the person ending it here.
enum class CallEndedReason { failed, remoteEnded, unanswered, answeredElsewhere, declinedElsewhere };

// One thing the person (or the app, through a transaction) asks of a call. The delegate fulfils or fails it while it
// handles it; an action left undecided counts as failed.
class CallAction {
public:
    enum class Kind { start, answer, setMuted, end };
    enum class Outcome { pending, fulfilled, failed };

    CallAction(Kind kind, QUuid callUUID, QString handle = {}, bool isMuted = false);

    Kind kind() const { return what; }
    QUuid callUUID() const { return uuid; }
    // The start action's handle.
    QString handle() const { return handleValue; }
    // The mute action's wish.
    bool isMuted() const { return muted; }

    void fulfill() { state = Outcome::fulfilled; }
    void fail() { state = Outcome::failed; }
    Outcome outcome() const { return state; }

private:
    Kind what;
    QUuid uuid;
    QString handleValue;
    bool muted;
    Outcome state = Outcome::pending;
};

// The app's side of the call system. Every callback comes on the main thread.
class CallProviderDelegate {
public:
    virtual ~CallProviderDelegate() = default;
    virtual void providerDidReset() { }
    virtual void perform(CallAction &action) = 0;
    // The call's sound may start: after an answer or a start; stopped once no call is left.
    virtual void didActivateAudioSession() { }
    virtual void didDeactivateAudioSession() { }
};

// The phone's call system on a desktop, in this process: the calls the app reported, the person's answers to them
// (from the call window or, in tests, from the fake), and the app's transactions. One call is up at a time: answering
// or placing a call ends the one that is up first. Callbacks keep the phone's order: the answer or start, then "audio
// activated"; the end, then "audio deactivated" once no call is up (a ringing call holds no sound). A transaction is
// performed before the request returns; a report's completion comes on a later turn of the main loop, as the phone's
// does.
class CallSystem : public QObject {
    Q_OBJECT
public:
    enum class State { ringing, outgoing, active };
    struct Entry {
        QUuid uuid;
        QString handle;
        QString callerName;
        bool hasVideo = true;
        State state = State::ringing;
        bool muted = false;
    };
    using Completion = std::function<void(std::optional<QString> error)>;

    explicit CallSystem(QObject *parent = nullptr);
    ~CallSystem() override;

    // The one the app uses; the call window shows its calls.
    static CallSystem &shared();

    // Not owned; the delegate unsets itself before it goes.
    void setDelegate(CallProviderDelegate *delegate);

    // Provider side.
    void reportNewIncomingCall(const QUuid &uuid, const CallUpdate &update, Completion completion);
    void reportOutgoingCallConnected(QUuid uuid);
    void reportCallEnded(QUuid uuid, CallEndedReason reason);

    // Controller side: one action per transaction. A start takes the handle the call shows.
    void requestStart(QUuid uuid, const QString &handle, Completion completion = {});
    void requestEnd(QUuid uuid, Completion completion = {});
    // The app's own mute of a call that is up goes through the same action as the person's in the call window, so
    // that the window shows what the app did.
    void requestSetMuted(QUuid uuid, bool muted, Completion completion = {});

    // The person: answer a ringing call, mute one that is up, end (or decline) any. Identities are taken by value:
    // the caller's copy may live in a list that the delegate changes while the action runs.
    bool answer(QUuid uuid);
    bool setMuted(QUuid uuid, bool muted);
    bool end(QUuid uuid);

    QList<Entry> calls() const { return entries; }
    std::optional<Entry> call(const QUuid &uuid) const;
    // The newest ringing incoming call.
    std::optional<Entry> ringingCall() const;
    bool isAudioActive() const { return audioActive; }

    // Runs after an answer the person gave, so that the app's window comes up.
    std::function<void()> onAnswered;

signals:
    void changed();

protected:
    // Why a new call cannot be shown now; none when it can. The desktop always can.
    virtual std::optional<QString> refusal(const QUuid &uuid, const CallUpdate &update);

private:
    bool perform(CallAction action);
    void applyEnd(QUuid uuid);
    // Ends every call that is up other than `keep`.
    void endOthers(const QUuid &keep);
    void deactivateIfIdle();
    void complete(Completion completion, std::optional<QString> error);

    CallProviderDelegate *delegate = nullptr;
    QList<Entry> entries;
    bool audioActive = false;
};

// The call system in tests: the person is the test, and a report can be refused.
class FakeCallSystem : public CallSystem {
    Q_OBJECT
public:
    using CallSystem::CallSystem;
    // The next report is refused with this text.
    void refuseNextReport(QString error) { nextRefusal = std::move(error); }

protected:
    std::optional<QString> refusal(const QUuid &uuid, const CallUpdate &update) override;

private:
    std::optional<QString> nextRefusal;
};

} // namespace Platform
