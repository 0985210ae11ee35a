#include "tests/Talvik/Videochat/Screens/VideochatScreenFixture.h"

namespace {

// The games feature as the in-call screen sees it: the rooms it was asked to open from the call.
class OpenedGames : public GamesFeature {
public:
    QList<GameInCallData> opened;
    void openGameRoom(const QString &, const QString &, const QString &) override { }
    void openGameCenter() override { }
    void showGameInvite(const GameInviteModel &, const std::shared_ptr<UIViewController> &) override { }
    void openGameInCall(const GameInCallData &data) override { opened << data; }
    bool isShowingGames() const override { return false; }
    void routeGamePush(const Notification &, PushSubject) override { }
};

// The in-call screen with play together on and the games endpoints of the local backend, where the relative is
// signed in; the tablet plays checkers and chess.
class PlayTogether : public VideochatScreen {
public:
    void SetUp() override
    {
        VideochatScreen::SetUp();
        ASSERT_TRUE(backend.isRunning()) << qPrintable(backend.error());
        backend.logInApp();
        Defaults::setVideoCallPlayTogetherEnabled(true);
        Defaults::setPimbrelCheckersEnabled(true);
        Defaults::setPimbrelChessEnabled(true);
        Defaults::setPimbrelYahtzyEnabled(false);
        Store::Games::setRooms({});
        savedGames = AppFeatures::shared().games;
        AppFeatures::shared().games = games;
        Platform::DateFormatEnvironment::setNow(QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC));
        TestBanners::drop();
    }
    void TearDown() override
    {
        VideochatScreen::TearDown();
        AppFeatures::shared().games = savedGames;
        Store::Games::setRooms({});
        TestBanners::drop();
    }
    // The call up, the tablet's games heard.
    void openCall(const QString &tabletGames = QStringLiteral("checkers,chess"))
    {
        open(transferFor(true));
        fromTablet(OpenTokDelegate::SIGNAL_PLAY_TOGETHER_ENABLED_GAMES, tabletGames);
    }
    void fromTablet(const QString &type, const std::optional<QString> &data, const QString &from = "tablet")
    {
        delegate->sessionReceivedSignal(*session, type, connection(from), data);
        settle();
    }
    std::shared_ptr<PlayTogetherManager> manager() const { return delegate->playTogetherManager(); }
    // A room of the backend between the tablet user and the relative.
    QString backendRoom(const QString &game = QStringLiteral("chess"))
    {
        return backend.control(QStringLiteral("game_room"), {{"game", game}}).value("room").toString();
    }
    // This side offers the game and waits for its challenge.
    QString offer(const QString &title = QStringLiteral("Play Chess"))
    {
        screen->playTogetherButton->click();
        settle();
        const auto choice = alert();
        if (!choice)
            return {};
        tap(*choice, title);
        EXPECT_TRUE(waitUntil([&] { return manager()->anticipatedGameRoomKey.has_value(); }));
        const QString room = manager()->anticipatedGameRoomKey.value_or(QString());
        // The challenge refreshes the room cache.
        EXPECT_TRUE(waitUntil([&] { return Store::Games::getRoom(room).has_value(); }));
        return room;
    }
    // The tablet offers a room and this side accepts it.
    QString acceptOffer()
    {
        const QString room = backendRoom();
        fromTablet(OpenTokDelegate::SIGNAL_PLAY_TOGETHER_INVITE, room);
        EXPECT_TRUE(waitUntil([&] { return alert() != nullptr; }));
        if (const auto shown = alert())
            tap(*shown, QStringLiteral("Accept"));
        settle();
        return room;
    }
    QStringList signalsSent() const
    {
        QStringList sent;
        for (const QString &line : client->log)
            if (line.startsWith(QStringLiteral("signal play_together")))
                sent << line;
        return sent;
    }
    QString label() const { return screen->playTogetherLabel->text(); }

    E2EBackend backend;
    std::shared_ptr<OpenedGames> games = std::make_shared<OpenedGames>();
    std::shared_ptr<GamesFeature> savedGames;
};

} // namespace

// The button shows only for games both sides have switched on, in the tablet's order, and only with play together on.
TEST_F(PlayTogether, TheButtonShowsForMutualGamesOnly)
{
    struct Case {
        const char *what;
        std::optional<QString> tabletGames;
        bool playTogether;
        bool yahtzy;
        QStringList mutual;
    };
    const std::vector<Case> cases{
        {"nothing heard", std::nullopt, true, false, {}},
        {"an empty list", QString(), true, false, {}},
        {"the tablet's order", "yahtzy,chess,checkers", true, true, {"yahtzy", "chess", "checkers"}},
        {"only what is on here", "chess,yahtzy", true, false, {"chess"}},
        {"exact names, repeats kept", "Chess, chess,chess,chess", true, false, {"chess", "chess"}},
        {"play together off", "chess", false, false, {"chess"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Defaults::setVideoCallPlayTogetherEnabled(c.playTogether);
        Defaults::setPimbrelYahtzyEnabled(c.yahtzy);
        open(transferFor(true));
        EXPECT_FALSE(screen->playTogetherButton->isVisible());
        if (c.tabletGames)
            fromTablet(OpenTokDelegate::SIGNAL_PLAY_TOGETHER_ENABLED_GAMES, *c.tabletGames);
        EXPECT_EQ(screen->mutualGames(), c.mutual);
        // Off here, the games still arrive but nothing listens to them.
        EXPECT_EQ(screen->playTogetherButton->isVisible(), c.playTogether && !c.mutual.isEmpty());
        EXPECT_EQ(screen->playTogetherLabel->isVisible(), screen->playTogetherButton->isVisible());
        TearDown();
        SetUp();
    }
}

// Offering: the choice lists the mutual games then No thanks; a game greys the button and makes the room with the
// other side as opponent, then tells the tablet its key; a failed challenge brings the button back and says nothing.
TEST_F(PlayTogether, OfferingAGame)
{
    openCall(QStringLiteral("chess,checkers"));
    screen->playTogetherButton->click();
    settle();
    auto choice = alert();
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->alertTitle(), QStringLiteral("Would you like to play a game?"));
    QStringList titles;
    for (const auto &action : choice->actions())
        titles << action->title();
    EXPECT_EQ(titles, (QStringList{"Play Chess", "Play Checkers", "No thanks"}));
    tap(*choice, QStringLiteral("No thanks"));
    EXPECT_EQ(alert(), nullptr);
    EXPECT_FALSE(screen->playTogetherLook().has_value());

    backend.failNext(QStringLiteral("/game/chess/create_challenge"), 1, 200, 1002);
    screen->playTogetherButton->click();
    settle();
    tap(*alert(), QStringLiteral("Play Chess"), false);
    EXPECT_EQ(screen->playTogetherLook(), PlayTogetherButtonState::Paused);
    EXPECT_FALSE(screen->playTogetherButton->isEnabled());
    EXPECT_TRUE(waitUntil([&] { return screen->playTogetherLook() == PlayTogetherButtonState::Ready; }));
    EXPECT_TRUE(screen->playTogetherButton->isEnabled());
    EXPECT_EQ(label(), QStringLiteral("Play Together"));
    EXPECT_TRUE(signalsSent().isEmpty());
    EXPECT_FALSE(manager()->anticipatedGameRoomKey);

    // Without a known other side the opponent is empty; with one, its pid.
    for (const QString &pid : {QString(), QStringLiteral("pid-ingrid")}) {
        SCOPED_TRACE(pid.toStdString());
        manager()->targetUser =
            pid.isEmpty() ? nullptr : person(QStringLiteral(R"({"id":5,"firstname":"Ingrid","pid":"%1"})").arg(pid));
        client->log.clear();
        manager()->anticipatedGameRoomKey.reset();
        const QString room = offer(QStringLiteral("Play Checkers"));
        ASSERT_FALSE(room.isEmpty());
        const QJsonObject sent = backend.fieldsSentTo(QStringLiteral("/game/checkers/create_challenge")).last();
        EXPECT_EQ(sent.value("opponent").toString(), pid);
        EXPECT_EQ(sent.value("videocall").toString(), QStringLiteral("true"));
        EXPECT_EQ(signalsSent(),
                  QStringList{QStringLiteral("signal play_together_invite [%1] to tablet room-1").arg(room)});
        EXPECT_EQ(screen->playTogetherLook(), PlayTogetherButtonState::Paused);
        fromTablet(OpenTokDelegate::SIGNAL_PLAY_TOGETHER_INVITE_DECLINED, room);
    }
}

// What each signal and push does in each phase: only answers and ends for the room this side offered or plays count,
// and an offer heard meanwhile never replaces this side's own.
TEST_F(PlayTogether, SignalsActOnlyForThisSidesRoom)
{
    enum class Phase { idle, inviting, playing };
    struct Case {
        const char *what;
        Phase phase;
        // The event, given this side's offered room and the room played.
        std::function<void(PlayTogether &, const QString &offered, const QString &played)> event;
        std::optional<PlayTogetherButtonState> look;
        bool offerKept;
        bool stillPlaying;
        QList<QStringList> opened; // extra flags of each games screen opened by the event
        QStringList banners = {};
    };
    using T = PlayTogether;
    const auto signal = [](const QString &type, std::function<QString(const QString &, const QString &)> payload,
                           const QString &from = QStringLiteral("tablet")) {
        return [=](T &t, const QString &offered, const QString &played) {
            t.fromTablet(type, payload ? std::optional(payload(offered, played)) : std::nullopt, from);
        };
    };
    const auto offeredKey = [](const QString &offered, const QString &) { return offered; };
    const auto playedKey = [](const QString &, const QString &played) { return played; };
    const auto otherKey = [](const QString &, const QString &) { return QStringLiteral("room_someone_elses"); };
    const auto push = [](std::function<std::any(const QString &)> object) {
        return [=](T &, const QString &, const QString &played) {
            // Posted by name, so that a payload the event would refuse reaches the screen too.
            Platform::NotificationCenter::defaultCenter().post(NotificationNameExt::gameRoomEnded().name,
                                                               object(played));
            settle();
        };
    };
    const QString accepted = OpenTokDelegate::SIGNAL_PLAY_TOGETHER_INVITE_ACCEPTED;
    const QString declined = OpenTokDelegate::SIGNAL_PLAY_TOGETHER_INVITE_DECLINED;
    const QString ended = OpenTokDelegate::SIGNAL_PLAY_TOGETHER_ROOM_ENDED;
    using S = PlayTogetherButtonState;
    const std::vector<Case> cases{
        {"accepted: the offered room",
         Phase::inviting,
         signal(accepted, offeredKey),
         S::Active,
         true,
         true,
         {{"accepted", "videocall"}}},
        {"accepted: another room", Phase::inviting, signal(accepted, otherKey), S::Paused, true, false, {}},
        {"accepted: no room", Phase::inviting, signal(accepted, nullptr), S::Paused, true, false, {}},
        {"accepted: echoed", Phase::inviting, signal(accepted, offeredKey, "me"), S::Paused, true, false, {}},
        {"accepted: nothing offered", Phase::idle, signal(accepted, otherKey), std::nullopt, false, false, {}},
        {"declined: the offered room",
         Phase::inviting,
         signal(declined, offeredKey),
         S::Ready,
         false,
         false,
         {},
         {"Invitation Declined"}},
        {"declined: another room", Phase::inviting, signal(declined, otherKey), S::Paused, true, false, {}},
        {"room ended: the offered room", Phase::inviting, signal(ended, offeredKey), S::Ready, false, false, {}},
        {"room ended: another room while offering",
         Phase::inviting,
         signal(ended, otherKey),
         S::Paused,
         true,
         false,
         {}},
        {"an offer heard while offering",
         Phase::inviting,
         [](T &t, const QString &, const QString &) {
             t.fromTablet(OpenTokDelegate::SIGNAL_PLAY_TOGETHER_INVITE, t.backendRoom());
             EXPECT_TRUE(waitUntil([&] { return t.alert() != nullptr; }));
         },
         S::Paused,
         true,
         false,
         {}},
        {"room ended: the room played", Phase::playing, signal(ended, playedKey), S::Ready, false, false, {}},
        {"room ended: another room while playing", Phase::playing, signal(ended, otherKey), S::Active, false, true, {}},
        {"room-ended push: the room played",
         Phase::playing,
         push([](const QString &key) { return key; }),
         S::Ready,
         false,
         false,
         {}},
        {"room-ended push: another room",
         Phase::playing,
         push([](const QString &) { return QStringLiteral("room_someone_elses"); }),
         S::Active,
         false,
         true,
         {}},
        {"room-ended push: not a key",
         Phase::playing,
         push([](const QString &) { return 42; }),
         S::Active,
         false,
         true,
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        openCall();
        QString offered, played;
        if (c.phase == Phase::inviting)
            offered = offer();
        if (c.phase == Phase::playing) {
            played = acceptOffer();
            EXPECT_EQ(manager()->inProgressGameRoom->key, played);
        }
        games->opened.clear();
        c.event(*this, offered, played);
        settle();
        EXPECT_EQ(screen->playTogetherLook(), c.look);
        EXPECT_EQ(manager()->anticipatedGameRoomKey.has_value(), c.offerKept);
        if (c.offerKept) {
            EXPECT_EQ(*manager()->anticipatedGameRoomKey, offered);
        }
        EXPECT_EQ(manager()->inProgressGameRoom.has_value(), c.stillPlaying);
        QList<QStringList> opened;
        for (const auto &data : games->opened)
            opened << data.extra;
        EXPECT_EQ(opened, c.opened);
        if (!games->opened.isEmpty()) {
            EXPECT_EQ(games->opened.first().room.key, offered);
        }
        EXPECT_EQ(TestBanners::texts(), c.banners);
        EXPECT_EQ(screen->isPlayTogetherPulsing(), c.look == S::Active);
        TearDown();
        SetUp();
    }
}

// The tablet's offer: a room not in the cache is fetched first, then asked about; Decline answers and declines the
// room, Accept answers, turns the button to Back to Game before the room opens.
TEST_F(PlayTogether, AnsweringTheTabletsOffer)
{
    for (const bool accept : {false, true}) {
        SCOPED_TRACE(accept ? "accept" : "decline");
        openCall();
        const QString room = backendRoom(QStringLiteral("checkers"));
        EXPECT_FALSE(Store::Games::getRoom(room));
        const auto fetches = backend.fieldsSentTo(QStringLiteral("/game/get_room")).size();
        const auto declines = backend.fieldsSentTo(QStringLiteral("/game/room_invite_decline")).size();
        fromTablet(OpenTokDelegate::SIGNAL_PLAY_TOGETHER_INVITE, room);
        ASSERT_TRUE(waitUntil([&] { return alert() != nullptr; }));
        EXPECT_TRUE(Store::Games::getRoom(room)) << "the fetched room is kept";
        EXPECT_EQ(backend.fieldsSentTo(QStringLiteral("/game/get_room")).size(), fetches + 1);
        const auto shown = alert();
        EXPECT_EQ(shown->alertTitle(), QStringLiteral("Game Invitation"));
        EXPECT_EQ(shown->message(), QStringLiteral("You have been invited to play Checkers"));
        client->log.clear();
        shown->tap(shown->actions().at(accept ? 1 : 0));
        EXPECT_EQ(screen->playTogetherLook(),
                  accept ? PlayTogetherButtonState::Active : PlayTogetherButtonState::Ready);
        EXPECT_TRUE(games->opened.isEmpty()) << "the room opens on the next turn";
        settle();
        EXPECT_EQ(signalsSent(), QStringList{QStringLiteral("signal play_together_invite_%1 [%2] to tablet room-1")
                                                 .arg(accept ? "accepted" : "declined", room)});
        if (accept) {
            ASSERT_EQ(games->opened.size(), 1);
            EXPECT_EQ(games->opened.first().room.key, room);
            EXPECT_EQ(games->opened.first().extra, QStringList{QStringLiteral("videocall")});
            EXPECT_EQ(label(), QStringLiteral("Back to Game"));
            // Back to the game: the same room, with no question.
            screen->playTogetherButton->click();
            settle();
            EXPECT_EQ(alert(), nullptr);
            ASSERT_EQ(games->opened.size(), 2);
            EXPECT_EQ(games->opened.last().extra, QStringList{QStringLiteral("videocall")});
        } else {
            EXPECT_TRUE(games->opened.isEmpty());
            EXPECT_TRUE(waitUntil([&] {
                return backend.fieldsSentTo(QStringLiteral("/game/room_invite_decline")).size() == declines + 1;
            }));
            EXPECT_EQ(
                backend.fieldsSentTo(QStringLiteral("/game/room_invite_decline")).last().value("reason").toString(),
                QStringLiteral("decline"));
        }
        TearDown();
        SetUp();
    }
    // A room the backend does not know: nothing is asked.
    openCall();
    NetworkLog network;
    const auto fetches = backend.fieldsSentTo(QStringLiteral("/game/get_room")).size();
    fromTablet(OpenTokDelegate::SIGNAL_PLAY_TOGETHER_INVITE, QStringLiteral("room_nobody_made"));
    EXPECT_TRUE(
        waitUntil([&] { return backend.fieldsSentTo(QStringLiteral("/game/get_room")).size() == fetches + 1; }));
    ASSERT_TRUE(network.waitForReplies(QStringLiteral("/game/get_room"), 1));
    settle();
    EXPECT_EQ(alert(), nullptr);
}

// When the games screen from the call closes, the active rooms decide: the game still listed starts a check every
// minute on the app's clock; a game not listed, also in an empty list, is over at once; a failed check changes
// nothing.
TEST_F(PlayTogether, RoomChecksAfterTheGameScreenCloses)
{
    struct Case {
        const char *what;
        std::function<void(PlayTogether &, const QString &played)> before;
        bool checking;
        std::optional<PlayTogetherButtonState> look;
    };
    const auto endRoom = [](PlayTogether &t, const QString &room) {
        t.backend.control(QStringLiteral("game_end"), {{"room", room}, {"silent", true}});
    };
    const auto endAll = [](PlayTogether &t, const QString &) {
        for (const QJsonValue &room : t.backend.stored(QStringLiteral("game_rooms")))
            t.backend.control(QStringLiteral("game_end"),
                              {{"room", room.toObject().value("key").toString()}, {"silent", true}});
    };
    using S = PlayTogetherButtonState;
    const std::vector<Case> cases{
        {"still listed", [](PlayTogether &, const QString &) {}, true, S::Active},
        {"other rooms only", endRoom, false, S::Ready},
        {"no rooms at all", endAll, false, S::Ready},
        {"the check fails",
         [](PlayTogether &t, const QString &) {
             t.backend.failNext(QStringLiteral("/game/list_active_rooms"), 1, 500);
         },
         false, S::Active},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        openCall();
        const QString played = acceptOffer();
        c.before(*this, played);
        const auto checks = [&] { return backend.fieldsSentTo(QStringLiteral("/game/list_active_rooms")).size(); };
        const int before = checks();
        screen->handleDismiss();
        EXPECT_TRUE(waitUntil([&] { return checks() == before + 1; }));
        // The reply is in once the look or the check has changed, or a moment later when neither does.
        waitUntil([&] { return screen->isRoomCheckRunning() || screen->playTogetherLook() != S::Active; }, 1s);
        EXPECT_EQ(screen->isRoomCheckRunning(), c.checking);
        EXPECT_EQ(screen->playTogetherLook(), c.look);
        EXPECT_EQ(manager()->inProgressGameRoom.has_value(), c.look == S::Active);
        TearDown();
        SetUp();
    }

    // The check every minute: nothing before the minute, then the room's end returns the button and stops it.
    openCall();
    const QString played = acceptOffer();
    screen->handleDismiss();
    ASSERT_TRUE(waitUntil([&] { return screen->isRoomCheckRunning(); }));
    const int checks = backend.fieldsSentTo(QStringLiteral("/game/list_active_rooms")).size();
    Platform::DateFormatEnvironment::advance(59s);
    settle();
    EXPECT_EQ(backend.fieldsSentTo(QStringLiteral("/game/list_active_rooms")).size(), checks);
    NetworkLog network;
    Platform::DateFormatEnvironment::advance(1s);
    EXPECT_TRUE(waitUntil(
        [&] { return backend.fieldsSentTo(QStringLiteral("/game/list_active_rooms")).size() == checks + 1; }));
    ASSERT_TRUE(network.waitForReplies(QStringLiteral("/game/list_active_rooms"), 1));
    settle();
    EXPECT_TRUE(screen->isRoomCheckRunning()) << "the room is still listed";
    backend.control(QStringLiteral("game_end"), {{"room", played}, {"silent", true}});
    Platform::DateFormatEnvironment::advance(60s);
    EXPECT_TRUE(waitUntil([&] { return screen->playTogetherLook() == PlayTogetherButtonState::Ready; }));
    EXPECT_FALSE(screen->isRoomCheckRunning());
    EXPECT_FALSE(manager()->inProgressGameRoom);

    // Going back to the game stops the check; the call's end stops it and closes the questions.
    const QString again = acceptOffer();
    screen->handleDismiss();
    ASSERT_TRUE(waitUntil([&] { return screen->isRoomCheckRunning(); }));
    screen->playTogetherButton->click();
    settle();
    EXPECT_FALSE(screen->isRoomCheckRunning());
    screen->handleDismiss();
    ASSERT_TRUE(waitUntil([&] { return screen->isRoomCheckRunning(); }));
    fromTablet(OpenTokDelegate::SIGNAL_PLAY_TOGETHER_INVITE, backendRoom());
    ASSERT_TRUE(waitUntil([&] { return alert() != nullptr; }));
    delegate->sessionConnectionDestroyed(*session, tablet);
    settle();
    EXPECT_FALSE(screen->isRoomCheckRunning());
    EXPECT_TRUE(flowClosed());
    (void)again;
}

namespace {

class PlayTogetherScreenshots : public PlayTogether, public ::testing::WithParamInterface<double> {
public:
    void SetUp() override
    {
        PlayTogether::SetUp();
        UIFont::setFontScale(GetParam());
    }
    void TearDown() override
    {
        PlayTogether::TearDown();
        UIFont::setFontScale(1.0);
    }
    void save(const QString &name)
    {
        settle();
        saveScreenshot(QStringLiteral("videochat_play_together_%1_%2").arg(name).arg(GetParam(), 0, 'f', 1));
    }
};

} // namespace

// The play-together button ready, waiting for an answer and while a game is played, the choice of a game and the
// tablet's offer.
TEST_P(PlayTogetherScreenshots, ButtonAndQuestions)
{
    Defaults::setPimbrelYahtzyEnabled(true);
    openCall(QStringLiteral("checkers,chess,yahtzy"));
    save(QStringLiteral("ready"));
    screen->playTogetherButton->click();
    settle();
    ASSERT_TRUE(alert());
    save(QStringLiteral("choice"));
    tap(*alert(), QStringLiteral("Play Chess"));
    EXPECT_TRUE(waitUntil([&] { return manager()->anticipatedGameRoomKey.has_value(); }));
    save(QStringLiteral("waiting"));
    fromTablet(OpenTokDelegate::SIGNAL_PLAY_TOGETHER_INVITE_DECLINED, *manager()->anticipatedGameRoomKey);
    fromTablet(OpenTokDelegate::SIGNAL_PLAY_TOGETHER_INVITE, backendRoom(QStringLiteral("checkers")));
    ASSERT_TRUE(waitUntil([&] { return alert() != nullptr; }));
    save(QStringLiteral("invitation"));
    tap(*alert(), QStringLiteral("Accept"));
    save(QStringLiteral("back_to_game"));
}

INSTANTIATE_TEST_SUITE_P(FontScales, PlayTogetherScreenshots, ::testing::Values(1.0, 2.0));
