/*
 * Drives the call delegate with session events delivered by hand and checks what it does to a fake
 * video client, whose log records operations as text. The fixture gives the delegate a call
 * control made of lambdas over its own lists: `records` decides which calls are known and in which
 * direction, while `endedCalls` and `banners` collect what the delegate asks for. Notifications
 * travel through the default center and land in `posted`. A typical test adds a record, answers
 * the call, delivers events, then compares the log and the lists. The last test stands apart and
 * works on environment variables alone.
 */
#include "Platform/Calls/CallSystem.h"
#include "Talvik/Videochat/OpenTokDelegate.h"
#include "Talvik/Videochat/OpenTokNotificationNames.h"
#include "Talvik/Videochat/ProviderDelegate.h"
#include "Talvik/Videochat/VideochatMedia.h"
#include "tests/support/FakeVideoClient.h"

#include <gtest/gtest.h>

namespace {

// The fixture observes these names and no others, so a check that nothing was posted covers this
// list only. A notification newly posted by the delegate has to be added here before a test can
// see it.
const QStringList relayedNames{
    QStringLiteral("openTokSessionDidConnect"),
    QStringLiteral("openTokSessionDidDisconnect"),
    QStringLiteral("openTokSessionStreamCreated"),
    QStringLiteral("openTokSessionStreamDestroyed"),
    QStringLiteral("openTokSessionDidFailWithError"),
    QStringLiteral("openTokSessionConnectionCreated"),
    QStringLiteral("openTokSessionConnectionDestroyed"),
    QStringLiteral("openTokSessionReceivedSignal"),
    QStringLiteral("openTokSubsciberDidConnectToStream"),
    QStringLiteral("openTokSubsciberDidFailWithError"),
    QStringLiteral("opentokSubscriberVideoDisabled"),
    QStringLiteral("opentokSubscriberVideoEnabled"),
    QStringLiteral("opentokSubscriberVideoDisableWarning"),
    QStringLiteral("openTokSignalPlayTogetherInvite"),
    QStringLiteral("openTokSignalPlayTogetherInviteAccepted"),
    QStringLiteral("openTokSignalPlayTogetherInviteDeclined"),
    QStringLiteral("openTokSignalPlayTogetherRoomEnded"),
    QStringLiteral("openTokSignalPlayTogetherEnabledGames"),
};

// Holds one delegate with its fake client and the lists its callbacks read and fill. The callbacks
// and observers capture `this`, so neither may run once the fixture is gone.
class OpenTokDelegateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One observer per name, all appending to the same vector, so `posted` keeps the order of
        // events across different names.
        for (const QString &name : relayedNames)
            tokens.push_back(Platform::NotificationCenter::defaultCenter().addObserver(
                Platform::NotificationName(name),
                [this](const Platform::Notification &posted) { this->posted.push_back(posted); }));
        // Looks the call up at the moment the delegate asks, so a test changes what the provider
        // knows by editing `records`. No match gives nullopt: a call the provider has no record
        // of.
        control.recordFor = [this](const QString &chatID) -> std::optional<OpenTokDelegate::CallRecord> {
            for (const auto &record : records)
                if (record.chatID == chatID)
                    return record;
            return std::nullopt;
        };
        // Notes the request and leaves `records` alone, so the call still counts as known
        // afterwards and a second teardown asks again. The teardown test relies on this when it
        // expects two entries.
        control.endCall = [this](const QString &chatID) { endedCalls.append(chatID); };
        control.connectFailed = [this](CallDirection direction) {
            banners.append(direction == CallDirection::inbound ? QStringLiteral("answer") : QStringLiteral("initiate"));
        };
        // Reads the field on every call, so a test can switch play-together off after the delegate
        // has been built.
        control.playTogetherEnabled = [this] { return playTogether; };
        control.locallyAvailableGames = [] { return QStringLiteral("checkers,chess"); };
        // Built after the callbacks above are filled in. A test that adds more of them, as the one
        // for initiating a call does, builds its delegate anew.
        delegate = std::make_shared<OpenTokDelegate>(client, control);
    }
    void TearDown() override
    {
        // The default center outlives the fixture: an observer left behind would append to the
        // `posted` of a destroyed test.
        for (const auto &token : tokens)
            Platform::NotificationCenter::defaultCenter().removeObserver(token);
    }

    // A connected call whose other side has joined as "tablet".
    std::shared_ptr<FakeVideoClient::Session> connectedCall(CallDirection direction = CallDirection::inbound)
    {
        // The record must be there for the delegate to know the direction, which decides both the
        // teardown operations and the banner. Callers that loop over cases clear `records`
        // themselves, since the lookup returns the first match.
        records.push_back({call.chatID, direction});
        delegate->answer(call);
        auto session = client->lastSession;
        // Gives this side an identity, so that a signal coming from "me" can be told from one sent
        // by the tablet.
        session->own = connection(QStringLiteral("me"));
        // Makes the tablet the active connection. With play-together on it also sends the list of
        // games, which is why the log is cleared only after this step.
        delegate->sessionConnectionCreated(*session, tablet);
        client->log.clear();
        posted.clear();
        return session;
    }
    QStringList postedNames() const
    {
        // Keeps order and duplicates, so comparing with a one-element list also proves that the
        // event was posted exactly once.
        QStringList names;
        for (const auto &notification : posted)
            names.append(notification.name.rawValue);
        return names;
    }

    std::shared_ptr<FakeVideoClient> client = std::make_shared<FakeVideoClient>();
    OpenTokDelegate::CallControl control;
    std::shared_ptr<OpenTokDelegate> delegate;
    std::vector<OpenTokDelegate::CallRecord> records;
    QStringList endedCalls;
    QStringList banners;
    bool playTogether = true;
    std::vector<Platform::Notification> posted;
    std::vector<Platform::NotificationCenter::ObserverToken> tokens;
    // Two identifiers run through the tests: sessions, records and ended calls go by the chat id
    // "chat-1", while the client's log names the room, "room-1".
    const Videochat call{QStringLiteral("chat-1"), QStringLiteral("server"), QStringLiteral("token-1"),
                         QStringLiteral("room-1")};
    const Platform::VideoConnectionRef tablet = connection(QStringLiteral("tablet"));
};

// Delivers the same event first to a session the delegate never made, then to its own. Since
// `posted` is not cleared in between, a relayed stranger's event would spoil both checks.
TEST_F(OpenTokDelegateTest, RelaysTheEventsOfItsOwnSessionsAndDropsThoseOfOthers)
{
    auto session = connectedCall();
    // Made directly instead of through `answer`, so the delegate has no entry for it.
    auto stranger = std::make_shared<FakeVideoClient::Session>();
    stranger->client = client.get();
    const auto stream = std::make_shared<const Platform::VideoStream>(
        Platform::VideoStream{QStringLiteral("s"), tablet, {}, true, true});
    struct Case {
        const char *event;
        std::function<void(Platform::VideoSession &)> deliver;
        QString name; // empty: nothing is posted
    };
    // The archive row posts nothing, so its effect shows only in `isRecording`, checked after the
    // loop.
    const std::vector<Case> cases{
        {"connected", [&](Platform::VideoSession &s) { delegate->sessionDidConnect(s); },
         QStringLiteral("openTokSessionDidConnect")},
        {"stream created", [&](Platform::VideoSession &s) { delegate->sessionStreamCreated(s, stream); },
         QStringLiteral("openTokSessionStreamCreated")},
        {"stream destroyed", [&](Platform::VideoSession &s) { delegate->sessionStreamDestroyed(s, stream); },
         QStringLiteral("openTokSessionStreamDestroyed")},
        {"archive started",
         [&](Platform::VideoSession &s) { delegate->sessionArchiveStarted(s, QStringLiteral("a"), std::nullopt); },
         {}},
    };
    for (const auto &row : cases) {
        posted.clear();
        row.deliver(*stranger);
        EXPECT_TRUE(posted.empty()) << row.event << " of a session the delegate does not hold";
        row.deliver(*session);
        EXPECT_EQ(postedNames(), row.name.isEmpty() ? QStringList() : QStringList{row.name}) << row.event;
    }
    EXPECT_TRUE(delegate->isRecording);

    // The stream-created object carries the session and the stream; the stream-destroyed one only the session.
    posted.clear();
    // `posted` is not cleared between the two events, so the created notification is at index 0
    // and the destroyed one at index 1. The pointer form of `any_cast` gives null for another
    // type, hence the assertion before each use.
    delegate->sessionStreamCreated(*session, stream);
    const auto *created = std::any_cast<OpenTokSessionStreamCreatedNotification>(&posted.at(0).object);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->session.get(), session.get());
    EXPECT_EQ(created->stream, stream);
    delegate->sessionStreamDestroyed(*session, stream);
    const auto *destroyed = std::any_cast<std::shared_ptr<Platform::VideoSession>>(&posted.at(1).object);
    ASSERT_NE(destroyed, nullptr);
    EXPECT_EQ(destroyed->get(), session.get());
}

// Follows the active connection as participants join and leave, with play-together on and then
// off.
TEST_F(OpenTokDelegateTest, ANewConnectionBecomesTheActiveOneAndHearsTheGamesOnlyWhilePlayTogetherIsOn)
{
    // Sets the call up by hand because `connectedCall` clears the log, and with it the games
    // signal this test looks for.
    records.push_back({call.chatID, CallDirection::inbound});
    delegate->answer(call);
    auto session = client->lastSession;
    delegate->sessionConnectionCreated(*session, tablet);
    EXPECT_EQ(delegate->activeConnection, tablet);
    EXPECT_TRUE(
        client->log.contains(QStringLiteral("signal play_together_enabled_games [checkers,chess] to tablet room-1")));

    // With play-together off a joining connection must leave the log empty, so no games signal
    // goes out to it.
    playTogether = false;
    client->log.clear();
    delegate->sessionConnectionCreated(*session, connection(QStringLiteral("other")));
    EXPECT_TRUE(client->log.isEmpty());

    // Any connection leaving empties the active one and drops the play-together state.
    delegate->playTogetherManager()->inviteeGames = QStringLiteral("chess");
    // "someone" never joined in this test, yet its leaving still empties the active connection:
    // the identity of the one who leaves is not compared.
    delegate->sessionConnectionDestroyed(*session, connection(QStringLiteral("someone")));
    EXPECT_EQ(delegate->activeConnection, nullptr);
    EXPECT_FALSE(delegate->playTogetherManager()->inviteeGames.has_value());
}

// Runs each kind of signal through a fresh call and checks the notification posted and the
// play-together state left behind. Signals from this side or a third participant must change
// nothing, and neither must malformed ones.
TEST_F(OpenTokDelegateTest, SignalsCountOnlyFromTheOtherParticipant)
{
    struct Case {
        const char *what;
        std::optional<QString> type;
        std::optional<QString> data;
        QString from; // "tablet" is the other participant, "me" this side
        // Empty when the signal must be dropped without a notification.
        QString name;
        std::optional<QString> receivedKey;
        // No value and an empty string differ here: the row "games, none enabled" expects a value
        // holding an empty string, meaning the list did arrive, while the other rows expect none
        // at all.
        std::optional<QString> inviteeGames;
    };
    const QString started = QStringLiteral(R"({"status":"started"})");
    // The archive rows show how strict the parsing is: `started` is accepted, but an unknown
    // status, an extra field holding a number, or text that is not JSON each drop the signal.
    const std::vector<Case> cases{
        {"invite",
         QStringLiteral("play_together_invite"),
         QStringLiteral("room-key"),
         QStringLiteral("tablet"),
         QStringLiteral("openTokSignalPlayTogetherInvite"),
         QStringLiteral("room-key"),
         {}},
        {"invite without data",
         QStringLiteral("play_together_invite"),
         std::nullopt,
         QStringLiteral("tablet"),
         {},
         {},
         {}},
        {"invite echoed",
         QStringLiteral("play_together_invite"),
         QStringLiteral("room-key"),
         QStringLiteral("me"),
         {},
         {},
         {}},
        {"invite from a third participant",
         QStringLiteral("play_together_invite"),
         QStringLiteral("k"),
         QStringLiteral("stranger"),
         {},
         {},
         {}},
        {"accepted",
         QStringLiteral("play_together_invite_accepted"),
         QStringLiteral("k"),
         QStringLiteral("tablet"),
         QStringLiteral("openTokSignalPlayTogetherInviteAccepted"),
         {},
         {}},
        {"declined",
         QStringLiteral("play_together_invite_declined"),
         std::nullopt,
         QStringLiteral("tablet"),
         QStringLiteral("openTokSignalPlayTogetherInviteDeclined"),
         {},
         {}},
        {"room ended",
         QStringLiteral("play_together_room_ended"),
         QStringLiteral("k"),
         QStringLiteral("tablet"),
         QStringLiteral("openTokSignalPlayTogetherRoomEnded"),
         {},
         {}},
        {"room ended without data",
         QStringLiteral("play_together_room_ended"),
         std::nullopt,
         QStringLiteral("tablet"),
         {},
         {},
         {}},
        {"games, none enabled",
         QStringLiteral("play_together_enabled_games"),
         QString(),
         QStringLiteral("tablet"),
         QStringLiteral("openTokSignalPlayTogetherEnabledGames"),
         {},
         QString()},
        {"archive started",
         QStringLiteral("archive_status"),
         started,
         QStringLiteral("tablet"),
         QStringLiteral("openTokSessionReceivedSignal"),
         {},
         {}},
        {"archive status echoed", QStringLiteral("archive_status"), started, QStringLiteral("me"), {}, {}, {}},
        {"archive status from a third participant",
         QStringLiteral("archive_status"),
         started,
         QStringLiteral("server"),
         {},
         {},
         {}},
        {"archive status unknown",
         QStringLiteral("archive_status"),
         QStringLiteral(R"({"status":"paused"})"),
         QStringLiteral("tablet"),
         {},
         {},
         {}},
        {"archive status with a number",
         QStringLiteral("archive_status"),
         QStringLiteral(R"({"status":"started","n":1})"),
         QStringLiteral("tablet"),
         {},
         {},
         {}},
        {"archive status not JSON",
         QStringLiteral("archive_status"),
         QStringLiteral("started"),
         QStringLiteral("tablet"),
         {},
         {},
         {}},
        {"no type", std::nullopt, QStringLiteral("x"), QStringLiteral("tablet"), {}, {}, {}},
        {"unknown type", QStringLiteral("hello"), QStringLiteral("x"), QStringLiteral("tablet"), {}, {}, {}},
    };
    for (const auto &row : cases) {
        // A new call for each row. The disconnect at the end of the loop resets the play-together
        // state: the "invite" row leaves "room-key" as the received key, and the next row expects
        // none.
        auto session = connectedCall();
        delegate->sessionReceivedSignal(*session, row.type, connection(row.from), row.data);
        EXPECT_EQ(postedNames(), row.name.isEmpty() ? QStringList() : QStringList{row.name}) << row.what;
        EXPECT_EQ(delegate->playTogetherManager()->receivedGameRoomKey, row.receivedKey) << row.what;
        // Only this side's own offer sets the key that answers are compared with.
        EXPECT_FALSE(delegate->playTogetherManager()->anticipatedGameRoomKey) << row.what;
        EXPECT_EQ(delegate->playTogetherManager()->inviteeGames, row.inviteeGames) << row.what;
        // The payload must be the parsed `ArchiveStatus`, not the JSON text that came with the
        // signal.
        if (row.name == QLatin1String("openTokSessionReceivedSignal")) {
            const auto *status = std::any_cast<ArchiveStatus>(&posted.at(0).object);
            ASSERT_NE(status, nullptr);
            EXPECT_EQ(*status, ArchiveStatus::started);
        }
        delegate->disconnect(call);
        records.clear();
    }
}

// Fills in the state a call can leave behind, tears the call down twice, and checks that the
// client operations happen once and the state is back to its start.
TEST_F(OpenTokDelegateTest, TeardownUndoesWhatTheCallDidAndResetsItsState)
{
    struct Case {
        CallDirection direction;
        bool subscribed;
        QStringList operations;
    };
    // For an incoming call the delegate unsubscribes if it had subscribed, unpublishes, then
    // disconnects, in that order. For an outgoing call it only disconnects, even with a subscriber
    // present.
    const std::vector<Case> cases{
        {CallDirection::inbound,
         true,
         {QStringLiteral("unsubscribe room-1"), QStringLiteral("unpublish room-1"),
          QStringLiteral("disconnect room-1")}},
        {CallDirection::inbound, false, {QStringLiteral("unpublish room-1"), QStringLiteral("disconnect room-1")}},
        {CallDirection::outbound, true, {QStringLiteral("disconnect room-1")}},
    };
    for (const auto &row : cases) {
        records.clear();
        endedCalls.clear();
        // The delegate lives through all rows, so an id left from the previous row would upset the
        // comparison with a single-entry list.
        delegate->endedChatIds.clear();
        auto session = connectedCall(row.direction);
        if (row.subscribed)
            delegate->subscribe(std::make_shared<const Platform::VideoStream>(
                                    Platform::VideoStream{QStringLiteral("s"), tablet, {}, true, true}),
                                call);
        // Set by hand so that the checks after the teardown mean something: untouched, these
        // values would already be false and empty.
        delegate->isRecording = true;
        delegate->playTogetherManager()->anticipatedGameRoomKey = QStringLiteral("k");
        // Makes the publisher ahead of the log's clearing. Otherwise the teardown of an incoming
        // call would make one in order to unpublish, and "make publisher" would turn up among the
        // operations.
        delegate->publisher();
        client->log.clear();

        delegate->disconnect(call);
        // The second disconnect finds no session, so it adds nothing to the log and no duplicate
        // to `endedChatIds`. It still asks call control to end the call, because the record is
        // still there: hence two entries in `endedCalls`.
        delegate->disconnect(call);
        EXPECT_EQ(client->log, row.operations);
        EXPECT_EQ(delegate->endedChatIds, QStringList{call.chatID});
        EXPECT_FALSE(delegate->sessions.contains(call.chatID));
        EXPECT_EQ(delegate->subscriber, nullptr);
        EXPECT_FALSE(delegate->isRecording);
        EXPECT_EQ(delegate->activeConnection, nullptr);
        EXPECT_FALSE(delegate->playTogetherManager()->anticipatedGameRoomKey.has_value());
        EXPECT_EQ(endedCalls.size(), 2);

        // The gone session's late events change nothing.
        posted.clear();
        delegate->sessionDidDisconnect(*session);
        delegate->sessionConnectionCreated(*session, tablet);
        EXPECT_TRUE(posted.empty());
        EXPECT_EQ(delegate->activeConnection, nullptr);
    }

    // A call the provider has no record of still loses its session, but no system call is ended.
    records.clear();
    endedCalls.clear();
    delegate->endedChatIds.clear();
    delegate->answer(call);
    // Without a record the chat id is not noted as ended either; only the session entry goes.
    delegate->disconnect(call);
    EXPECT_FALSE(delegate->sessions.contains(call.chatID));
    EXPECT_TRUE(delegate->endedChatIds.isEmpty());
    EXPECT_TRUE(endedCalls.isEmpty());
}

// Covers the opposite direction to the other teardown tests: call control announces the end, and
// the delegate drops the session without asking call control to end the call again.
TEST_F(OpenTokDelegateTest, ACallEndedByCallControlLosesItsSession)
{
    connectedCall();
    // Wraps a chat id in the object type the delegate expects with this notification; the id is
    // the one field that matters here.
    const auto ended = [](const QString &chatID) {
        ProviderDelegate::Chat chat;
        chat.videochat.chatID = chatID;
        return chat;
    };
    Platform::NotificationCenter::defaultCenter().post(Platform::NotificationName(QStringLiteral("videochatEnd")),
                                                       ended("chat-9"));
    // Carries the right id but as a bare string. The delegate must go by the object's type, so
    // this leaves the session in place just as the end of "chat-9" does.
    Platform::NotificationCenter::defaultCenter().post(Platform::NotificationName(QStringLiteral("videochatEnd")),
                                                       call.chatID);
    EXPECT_TRUE(delegate->sessions.contains(call.chatID)) << "another call's end, or an object that is no call";
    Platform::NotificationCenter::defaultCenter().post(Platform::NotificationName(QStringLiteral("videochatEnd")),
                                                       ended(call.chatID));
    EXPECT_FALSE(delegate->sessions.contains(call.chatID));
    EXPECT_TRUE(client->log.contains(QStringLiteral("disconnect room-1")));
    EXPECT_TRUE(endedCalls.isEmpty()) << "the call is already over";
}

// A failure shows the banner for the call's direction, "answer" for incoming and "initiate" for
// outgoing. A plain drop ends the call without a banner.
TEST_F(OpenTokDelegateTest, ASessionThatFailsOrDropsByItselfEndsItsCall)
{
    struct Case {
        const char *event;
        CallDirection direction;
        std::function<void(Platform::VideoSession &)> deliver;
        QStringList banners;
    };
    const std::vector<Case> cases{
        {"refused",
         CallDirection::inbound,
         [&](Platform::VideoSession &s) {
             delegate->sessionDidFail(s, {433, {}});
         },
         {QStringLiteral("answer")}},
        {"refused",
         CallDirection::outbound,
         [&](Platform::VideoSession &s) {
             delegate->sessionDidFail(s, {433, {}});
         },
         {QStringLiteral("initiate")}},
        {"dropped", CallDirection::inbound, [&](Platform::VideoSession &s) { delegate->sessionDidDisconnect(s); }, {}},
    };
    for (const auto &row : cases) {
        records.clear();
        endedCalls.clear();
        banners.clear();
        auto session = connectedCall(row.direction);
        // The first delivery removes the session's entry, so the same event sent again comes from
        // a session the delegate no longer holds and is ignored.
        row.deliver(*session);
        EXPECT_FALSE(delegate->sessions.contains(call.chatID)) << row.event;
        EXPECT_EQ(endedCalls, QStringList{call.chatID}) << row.event;
        EXPECT_EQ(banners, row.banners) << row.event;
        // Its late events end nothing more.
        row.deliver(*session);
        EXPECT_EQ(endedCalls.size(), 1) << row.event;
    }
}

// Goes through the failures one after another on a single delegate, so the later parts depend on
// what the earlier ones left: the publisher, and the session entry of "chat-1".
TEST_F(OpenTokDelegateTest, ConnectAndPublishFailures)
{
    // A connect that fails ends the call with the answer banner.
    records.push_back({call.chatID, CallDirection::inbound});
    // Names the operations the fake client is to fail, using the words its log uses.
    client->failing = {QStringLiteral("connect")};
    delegate->answer(call);
    // The whole life of a failed answer: the session is made, the connect fails, and the teardown
    // follows. "make publisher" belongs to the teardown, which needs a publisher to unpublish and
    // finds none made yet.
    EXPECT_EQ(client->log, (QStringList{QStringLiteral("make session room-1"), QStringLiteral("connect room-1"),
                                        QStringLiteral("make publisher"), QStringLiteral("unpublish room-1"),
                                        QStringLiteral("disconnect room-1")}));
    EXPECT_FALSE(delegate->sessions.contains(call.chatID));
    EXPECT_EQ(endedCalls, QStringList{call.chatID});
    EXPECT_EQ(banners, QStringList{QStringLiteral("answer")});
    records.clear();
    endedCalls.clear();
    banners.clear();

    // A second answer reuses the entry.
    client->failing.clear();
    delegate->answer(call);
    client->log.clear();
    // The entry from the answer before is still held, so the log shows a connect but no "make
    // session".
    delegate->answer(call);
    EXPECT_EQ(client->log, QStringList{QStringLiteral("connect room-1")});

    // A call the client makes no session for (another server's key) ends with the banner too.
    client->refuseSessions = true;
    const Videochat other{QStringLiteral("chat-2"), QStringLiteral("elsewhere"), QStringLiteral("t"),
                          QStringLiteral("room-2")};
    records.push_back({other.chatID, CallDirection::inbound});
    delegate->answer(other);
    EXPECT_FALSE(delegate->sessions.contains(other.chatID));
    EXPECT_EQ(endedCalls, QStringList{other.chatID});
    EXPECT_EQ(banners, QStringList{QStringLiteral("answer")});
    records.clear();
    endedCalls.clear();

    // A publish error tears the call down.
    records.push_back({call.chatID, CallDirection::inbound});
    // `refuseSessions` is still on, but that does not matter here: "chat-1" kept its session from
    // the repeated answers above, so publishing reaches the client and fails there.
    client->failing = {QStringLiteral("publish")};
    delegate->publisher();
    client->log.clear();
    delegate->publish(true, call);
    EXPECT_EQ(client->log, (QStringList{QStringLiteral("publish room-1"), QStringLiteral("unpublish room-1"),
                                        QStringLiteral("disconnect room-1")}));
    EXPECT_EQ(endedCalls, QStringList{call.chatID});
}

// Checks the order of callbacks for three outcomes of the request: a call, a reply without a chat
// id, and an error. `finally` must come last in each of them.
TEST_F(OpenTokDelegateTest, InitiateMakesTheSessionThenCallsSuccessThenFinally)
{
    QStringList order;
    std::optional<int> sentUser;
    VideochatInitiateResponse reply;
    reply.chatID = QStringLiteral("chat-5");
    reply.opentokSession = QStringLiteral("room-5");
    reply.requestFeedback = true;
    std::optional<OpenTokDelegate::RequestFailure> failure;
    // Completes at once, with exactly one of the two pointers set. `reply` and `failure` are
    // captured by reference, so changing them between calls changes the next outcome.
    control.sendInitiate = [&](int user, auto completion) {
        sentUser = user;
        completion(failure ? nullptr : &reply, failure ? &*failure : nullptr);
    };
    // The provider records the call; the room's join is already on its way by then.
    control.initiatedCall = [&](const VideochatInitiateResponse &made) {
        order.append(QStringLiteral("provider"));
        if (made.chatID) {
            // The connect must be the newest entry in the log when the provider hears of the call,
            // which shows that joining the room does not wait for the provider.
            EXPECT_EQ(client->log.value(client->log.size() - 1), QStringLiteral("connect room-5"));
            records.push_back({*made.chatID, CallDirection::outbound});
        }
    };
    control.initiateFailed = [&](int code) { order.append(QStringLiteral("error %1").arg(code)); };
    // Built again because `control` has gained the three initiate callbacks since `SetUp`.
    delegate = std::make_shared<OpenTokDelegate>(client, control);
    // The connect fails before the provider has recorded "chat-5", yet the call must still be
    // ended with its banner. That works only if the failure is handled after `initiatedCall` has
    // added the record.
    client->failing = {QStringLiteral("connect")};
    auto success = [&](const Videochat &made) {
        order.append(QStringLiteral("success ") + made.chatID + made.opentokKey);
    };
    auto finally = [&] { order.append(QStringLiteral("finally")); };

    delegate->initiate(std::nullopt, success, finally);
    // Calling without a user sends -1 as the user id.
    EXPECT_EQ(sentUser, -1);
    EXPECT_EQ(order,
              (QStringList{QStringLiteral("provider"), QStringLiteral("success chat-5"), QStringLiteral("finally")}));
    // The failed connect ends the call the provider recorded, with the initiate banner.
    EXPECT_TRUE(client->log.endsWith(QStringLiteral("disconnect room-5")));
    EXPECT_EQ(endedCalls, QStringList{QStringLiteral("chat-5")});
    EXPECT_EQ(banners, QStringList{QStringLiteral("initiate")});
    EXPECT_TRUE(delegate->showFeedbackPrompt);

    order.clear();
    // Without a chat id there is no call to hand over, so `success` is skipped, while the provider
    // still gets the reply.
    reply.chatID.reset();
    delegate->initiate(7, success, finally);
    EXPECT_EQ(order, (QStringList{QStringLiteral("provider"), QStringLiteral("finally")}));

    order.clear();
    // On an error neither the provider nor `success` is called; the code goes to `initiateFailed`
    // instead.
    failure = OpenTokDelegate::RequestFailure{2403, {}};
    delegate->initiate(7, success, finally);
    EXPECT_EQ(order, (QStringList{QStringLiteral("error 2403"), QStringLiteral("finally")}));
}

TEST_F(OpenTokDelegateTest, PublisherFlagsAndCamera)
{
    // The toggles return the new state: audio starts on, so the first call gives false and the
    // second true.
    EXPECT_FALSE(delegate->toggleAudio());
    EXPECT_TRUE(delegate->toggleAudio());
    delegate->switchCameraFeed();
    EXPECT_EQ(delegate->publisher()->cameraPosition(), Platform::VideoCameraPosition::back);
    delegate->switchCameraFeed();
    EXPECT_EQ(delegate->publisher()->cameraPosition(), Platform::VideoCameraPosition::front);
    EXPECT_EQ(client->log.count(QStringLiteral("make publisher")), 1) << "one publisher for every call";

    client->refusePublisher = true;
    // A second delegate is needed, since the first already holds its publisher and would not ask
    // the client for another. With no publisher to act on, the flags read false.
    auto without = std::make_shared<OpenTokDelegate>(client, control);
    EXPECT_FALSE(without->toggleVideo());
    EXPECT_FALSE(without->isAudioEnabled());
}

// `current` hands out the same delegate while somebody holds it and makes a new one once the last
// holder lets go.
TEST_F(OpenTokDelegateTest, TheCurrentDelegateLivesWhileHeld)
{
    OpenTokDelegate::setEnvironment([this] { return client; }, control);
    auto held = OpenTokDelegate::current();
    // A mark on this instance. A new object can be placed at a freed address, so the missing mark,
    // and not the pointer, tells the fresh delegate from the old one.
    held->endedChatIds.append(QStringLiteral("x"));
    EXPECT_EQ(OpenTokDelegate::current(), held);
    const OpenTokDelegate *first = held.get();
    held.reset();
    auto fresh = OpenTokDelegate::current();
    EXPECT_TRUE(fresh->endedChatIds.isEmpty());
    (void)first;
    // The environment outlasts the test and its client maker captures `this`, so it must be
    // emptied before the fixture goes.
    OpenTokDelegate::setEnvironment({}, {});
}

} // namespace

namespace {

// The delegate as call control's live session control: it publishes when the session of an answered incoming call
// connects and subscribes to the stream that comes, and leaves every other call's session to its screen.
TEST_F(OpenTokDelegateTest, AsCallControlsSessionControlItPublishesAndSubscribesForAnAnsweredIncomingCallOnly)
{
    Platform::FakeCallSystem system;
    ProviderDelegate::setShared(std::make_unique<ProviderDelegate>(system));
    OpenTokSessionControl live(delegate);
    const auto stream = std::make_shared<const Platform::VideoStream>(
        Platform::VideoStream{QStringLiteral("s"), tablet, {}, true, true});
    struct Case {
        const char *call;
        CallDirection direction;
        bool answered;
        QStringList operations;
    };
    // The row that publishes comes first, so its operations include making the publisher. The
    // delegate keeps that publisher, so a further publishing row would not list "make publisher"
    // again.
    const std::vector<Case> cases{
        {"answered incoming",
         CallDirection::inbound,
         true,
         {QStringLiteral("make publisher"), QStringLiteral("publish room-1"), QStringLiteral("subscribe room-1")}},
        {"ringing incoming", CallDirection::inbound, false, {}},
        {"outgoing", CallDirection::outbound, true, {}},
    };
    for (const auto &row : cases) {
        // Replaces the provider's list with this one call, whose answered flag and direction are
        // what the session control decides by.
        ProviderDelegate::shared().chats = {
            ProviderDelegate::Chat{call, nullptr, QUuid::createUuid(), row.answered, row.direction, false}};
        live.answer(call);
        auto session = client->lastSession;
        // Drops the entries from answering, so the comparison covers only what the connect and the
        // stream set off.
        client->log.clear();
        delegate->sessionDidConnect(*session);
        delegate->sessionStreamCreated(*session, stream);
        EXPECT_EQ(client->log, row.operations) << row.call;
        // Removes the entry directly, without a teardown, so that the next row's answer makes a
        // new session instead of reusing this one.
        delegate->sessions.remove(call.chatID);
    }
    ProviderDelegate::shared().chats.clear();
    // The shared provider was built on the local `system`, so it has to go before that variable
    // leaves its scope.
    ProviderDelegate::setShared(nullptr);
}

} // namespace

namespace {

// The media server's address comes from the build or the environment, and only https, or http on this machine, is
// used: a call's media never goes in clear over a network.
TEST(VideochatMediaSettings, OnlyASecureOrLocalAddressIsUsed)
{
    struct Case {
        const char *url;
        bool used;
    };
    // Plain http passes for the three loopback forms, by name, IPv4 and IPv6. A loopback host
    // alone is not enough: the ws row is refused for its scheme.
    const std::vector<Case> cases{
        {"https://media.example.net/janus", true},
        {"http://127.0.0.1:8188/janus", true},
        {"http://localhost:8188/janus", true},
        {"http://[::1]:8188/janus", true},
        {"http://media.example.net/janus", false},
        {"ws://127.0.0.1:8188", false},
        {"not an address", false},
    };
    const QByteArray saved = qgetenv("TALVIK_MEDIA_URL");
    qputenv("TALVIK_MEDIA_SERVER", "media-one");
    for (const auto &row : cases) {
        // The settings are read from the environment anew on each call, so setting the variable
        // per row is enough.
        qputenv("TALVIK_MEDIA_URL", row.url);
        const auto settings = VideochatMedia::clientSettings();
        EXPECT_EQ(settings.has_value(), row.used) << row.url;
        if (settings) {
            EXPECT_EQ(settings->url, QUrl(QString::fromLatin1(row.url))) << row.url;
            EXPECT_EQ(settings->serverName, QStringLiteral("media-one"));
        }
    }
    qputenv("TALVIK_MEDIA_URL", saved);
    qunsetenv("TALVIK_MEDIA_SERVER");
}

} // namespace
