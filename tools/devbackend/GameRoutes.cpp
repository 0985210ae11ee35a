// The games: /game/ endpoints over rooms kept in the database, and the games web service's pages /dashboard and
// /play/<game>, which show whether the games session they were opened with is valid. A backend with the control
// interface serves one more page, for tests only, which the others do not link: /games/checks.
//
// A room has a host (who made it) and a guest (who is invited); the host's player value is "1", the guest's "2".
// An invitation is the guest's view of a room until the guest plays or declines it; declines are recorded.
#include "tools/devbackend/BackendImpl.h"
#include "tools/devbackend/Wire.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace DevBackend {

namespace {

// Each name here yields a create_challenge, a get_opponents and a /play/ route in addGameRoutes,
// so a new entry gets all three without further code. The name goes into paths and into the rooms'
// game column as it stands, so keep it to plain text that fits a URL.
const QStringList knownGames = {QStringLiteral("checkers"), QStringLiteral("chess"), QStringLiteral("yahtzy")};

// Wraps a body in the HTML shell the games pages share. The title is escaped here but the body
// goes in as given, so callers escape whatever they put into it. One arg() call fills both places:
// a %2 standing in the title is then not taken for the body's placeholder, as it would be with two
// calls in a row.
QByteArray page(const QString &title, const QString &body)
{
    return (QStringLiteral("<!doctype html><html><head><meta charset=\"utf-8\"><title>%1</title>"
                           "<meta name=\"viewport\" content=\"width=device-width\"><style>"
                           "body{font-family:sans-serif;margin:16px;background:#f4f8ff;color:#1c2b45}"
                           "h1{font-size:22px}a{display:block;margin:10px 0;color:#2f6fd6}"
                           ".ok{color:#1a7f37}.bad{color:#b42318}img{width:96px;height:96px}</style></head>"
                           "<body>%2</body></html>")
                .arg(title.toHtmlEscaped(), body))
        .toUtf8();
}

} // namespace

// Describes a room as one of its two parties sees it: participants holds only the other party, and
// player is forUser's own side. With host 1 and guest 2, user 1 gets guest 2 and player "1", while
// user 2 gets host 1 and player "2". A user who is not the host is taken for the guest, so callers
// make sure first that forUser belongs to the room.
QJsonObject Server::Impl::gameRoomJson(const QVariantMap &room, qint64 forUser)
{
    const qint64 host = room.value("host_id").toLongLong();
    const qint64 guest = room.value("guest_id").toLongLong();
    QJsonArray participants;
    for (qint64 id : {host == forUser ? guest : host}) {
        const QJsonObject user = userJson(id);
        QJsonObject person{{"firstname", user.value(QStringLiteral("firstname"))},
                           {"media_key", user.value(QStringLiteral("media_key"))}};
        participants.append(person);
    }
    QJsonObject json{{"key", room.value("key").toString()},
                     {"game", room.value("game").toString()},
                     {"player", host == forUser ? QStringLiteral("1") : QStringLiteral("2")},
                     {"participants", participants}};
    // A room without an end has no expires key at all, rather than one set to null.
    if (!room.value("expires").isNull())
        json.insert(QStringLiteral("expires"), Wire::apiDate(room.value("expires").toLongLong()));
    return json;
}

// Builds the invitation from the guest's side, so the player value is fixed and the inviter is the
// host. The expiry is the invitation's own, from invite_expires, and not the room's expires that
// gameRoomJson reports.
QJsonObject Server::Impl::gameInviteJson(const QVariantMap &room)
{
    const QJsonObject host = userJson(room.value("host_id").toLongLong());
    QJsonObject invite{{"game", room.value("game").toString()},
                       {"room", room.value("key").toString()},
                       {"player", QStringLiteral("2")},
                       {"inviter", QJsonObject{{"firstname", host.value(QStringLiteral("firstname"))},
                                               {"media_key", host.value(QStringLiteral("media_key"))}}}};
    if (!room.value("invite_expires").isNull())
        invite.insert(QStringLiteral("expires"), Wire::apiDate(room.value("invite_expires").toLongLong()));
    return invite;
}

// Stores a room and returns the random key that the room endpoints look it up by. Without
// inviteExpires a null of integer type is bound, so the column holds NULL and gameInviteJson
// leaves the expiry out.
QString Server::Impl::newGameRoom(const QString &game, qint64 hostId, qint64 guestId, bool videocall,
                                  std::optional<qint64> inviteExpires)
{
    const QString key = QStringLiteral("room_") + Wire::randomToken(16).toLower();
    db.exec(QStringLiteral("INSERT INTO game_rooms (key, game, host_id, guest_id, videocall, created, invite_expires)"
                           " VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {key, game, hostId, guestId, videocall ? 1 : 0, now(),
             inviteExpires ? QVariant(*inviteExpires) : QVariant(QMetaType(QMetaType::LongLong))});
    return key;
}

// Finds the user behind a games session. The token must belong to a session that has not ended and
// whose client is the games one, so a session of another client is refused here even while it is
// live. An empty token is turned away before the database is asked.
std::optional<qint64> Server::Impl::gamesSessionUser(const QString &token)
{
    if (token.isEmpty())
        return std::nullopt;
    const QVariant user = db.value(
        QStringLiteral("SELECT user_id FROM sessions WHERE token = ? AND ended = 0 AND client = 'pimbrel'"), {token});
    if (!user.isValid())
        return std::nullopt;
    return user.toLongLong();
}

void Server::Impl::addGameRoutes()
{
    // One room under way between the tablet user and the relative, from the first start on.
    if (db.meta(QStringLiteral("games_seeded")).isEmpty()) {
        newGameRoom(QStringLiteral("chess"), Demo::tabletUserId, Demo::relativeId, false, std::nullopt);
        // A non-empty value marks the seeding as done. Without it, another chess room would be
        // added each time the routes are set up over the same database.
        db.setMeta(QStringLiteral("games_seeded"), QStringLiteral("1"));
    }

    route(QStringLiteral("/game/list_active_rooms"), Auth::user, [this](Call &c) {
        QJsonArray rooms;
        // A room with no expiry stays listed until it has ended. The key breaks ties between rooms
        // created at the same moment, so the order does not change from call to call.
        for (const QVariantMap &room :
             db.rows(QStringLiteral("SELECT * FROM game_rooms WHERE ended = 0 AND (host_id = ? OR guest_id = ?)"
                                    " AND (expires IS NULL OR expires > ?) ORDER BY created DESC, key"),
                     {c.userId, c.userId, now()}))
            rooms.append(gameRoomJson(room, c.userId));
        return Reply::ok({{"rooms", rooms}});
    });
    route(QStringLiteral("/game/get_room"), Auth::user, [this](Call &c) {
        if (c.text(QStringLiteral("room")).isEmpty())
            return Reply::code(Result::requiredParameter);
        const std::optional<QVariantMap> room =
            db.row(QStringLiteral("SELECT * FROM game_rooms WHERE key = ?"), {c.text(QStringLiteral("room"))});
        // An unknown key and a room the caller has no part in get different codes. Ended is not
        // looked at, so a party can still fetch a room that list_active_rooms has dropped.
        if (!room)
            return Reply::code(60201);
        if (room->value("host_id").toLongLong() != c.userId && room->value("guest_id").toLongLong() != c.userId)
            return Reply::code(60202);
        return Reply::ok({{"room", gameRoomJson(*room, c.userId)}});
    });
    for (const QString &game : knownGames) {
        route(QStringLiteral("/game/%1/create_challenge").arg(game), Auth::user, [this, game](Call &c) {
            // For videocall it counts whether the flag could be read, not whether it is true:
            // videocall=0 must not be refused as missing. This check also makes it valid to
            // dereference the flag further down.
            if (!c.has(QStringLiteral("opponent")) || !c.flag(QStringLiteral("videocall")))
                return Reply::code(Result::requiredParameter);
            // The other party of the call by its pid; the family's tablet user when the app did not know it.
            qint64 opponent = Demo::tabletUserId;
            // The pid lives inside the user's JSON and not in a column, so the users are gone
            // through one by one.
            for (const QVariantMap &user : db.rows(QStringLiteral("SELECT id, json FROM users"))) {
                const QJsonObject json = QJsonDocument::fromJson(user.value("json").toByteArray()).object();
                const QString pid = json.value(QStringLiteral("pid")).toString();
                // The test for an empty pid matters: the opponent field may be present but empty,
                // and would otherwise match a user who has no pid. In that case the fallback to
                // the tablet user stands.
                if (!pid.isEmpty() && pid == c.text(QStringLiteral("opponent")))
                    opponent = user.value("id").toLongLong();
            }
            const QString key =
                newGameRoom(game, c.userId, opponent, *c.flag(QStringLiteral("videocall")), std::nullopt);
            return Reply::ok({{"host", origin()}, {"room", key}, {"identifier", game}});
        });
        // The list is empty for each game, but the key is still sent, so a client can read it as
        // an array.
        route(QStringLiteral("/game/%1/get_opponents").arg(game), Auth::user, [](Call &) {
            return Reply::ok({{"opponents", QJsonArray()}});
        });
    }
    route(QStringLiteral("/game/room_invite_decline"), Auth::user, [this](Call &c) {
        const QString key = c.text(QStringLiteral("room"));
        if (key.isEmpty() || c.text(QStringLiteral("reason")).isEmpty())
            return Reply::code(Result::requiredParameter);
        // The decline is recorded before the room is looked up, so one that names an unknown room
        // is stored too and still answered with success.
        db.insert(QStringLiteral("INSERT INTO game_declines (room, user_id, reason, received) VALUES (?, ?, ?, ?)"),
                  {key, c.userId, c.text(QStringLiteral("reason")), now()});
        if (const auto room = db.row(QStringLiteral("SELECT * FROM game_rooms WHERE key = ?"), {key})) {
            // Ending the room takes it off both parties' lists, and an open page of it shows "Game
            // over" at its next poll.
            db.exec(QStringLiteral("UPDATE game_rooms SET ended = 1 WHERE key = ?"), {key});
            // The notice goes to the party who did not decline: to the guest when the host calls,
            // otherwise to the host.
            const qint64 other = room->value("host_id").toLongLong() == c.userId ? room->value("guest_id").toLongLong()
                                                                                 : room->value("host_id").toLongLong();
            notify(other, QStringLiteral("game_room_invite_declined"), QStringLiteral("Your invitation was declined."),
                   {{"room", key}});
        }
        return Reply::ok();
    });
    for (const char *answer : {"/game/room_invite_accept", "/game/room_invite_cancel"}) {
        // Both answers only check that their fields are there. Nothing is stored and the room
        // stays as it was.
        route(QString::fromLatin1(answer), Auth::user, [](Call &c) {
            if (c.text(QStringLiteral("room")).isEmpty() || c.text(QStringLiteral("reason")).isEmpty())
                return Reply::code(Result::requiredParameter);
            return Reply::ok();
        });
    }

    // The games web service's pages. The session comes only as x-auth-session on the page the app opens; the page
    // then keeps its own cookie, as a web service does.
    auto signedIn = [this](Call &c) -> std::pair<std::optional<qint64>, QString> {
        // The header is tried first, and the second value tells which way worked. render depends
        // on it: only "header" makes it hand out a new cookie.
        if (const auto user = gamesSessionUser(c.sessionToken))
            return {user, QStringLiteral("header")};
        // With "theme=dark; pimbrel=abc", the second part is trimmed, the 8 characters of
        // "pimbrel=" are cut off, and games_cookie_abc gives the session token. That token goes
        // through gamesSessionUser again on each request, so the cookie stops working when its
        // session ends.
        const QString cookies = QString::fromStdString(c.http->get_header_value("Cookie"));
        for (const QString &part : cookies.split(QLatin1Char(';'))) {
            const QString cookie = part.trimmed();
            if (cookie.startsWith(QLatin1String("pimbrel=")))
                if (const auto user = gamesSessionUser(db.meta(QStringLiteral("games_cookie_") + cookie.mid(8))))
                    return {user, QStringLiteral("cookie")};
        }
        return {std::nullopt, QString()};
    };
    // A person's page shows what it holds only to a signed-in player, as the service's pages do; the tests' own page
    // also says how the games session was found.
    enum class Page { person, tests };
    // Builds a whole page and returns it with the signed-in user, if there is one, so that a route
    // can add to it. The route handlers capture this lambda, signedIn and roomState by value,
    // because they run after addGameRoutes has returned and its locals are gone.
    auto render = [this, signedIn](Call &c, const QString &title, const QString &content, Page shown = Page::person) {
        const auto [user, how] = signedIn(c);
        QString body = QStringLiteral("<h1>%1</h1>").arg(title.toHtmlEscaped());
        // "none" and "invalid" speak of the header alone: a cookie that leads to no session, sent
        // without the header, shows as "none".
        if (shown == Page::tests)
            body += user ? QStringLiteral("<p id=\"session\" class=\"ok\">Games session: valid (%1)</p>").arg(how)
                         : QStringLiteral("<p id=\"session\" class=\"bad\">Games session: %1</p>")
                               .arg(c.sessionToken.isEmpty() ? QStringLiteral("none") : QStringLiteral("invalid"));
        // The condition groups as (user or tests page) ? content : sign-in text. The tests' page
        // thus shows its content even without a session.
        body += user || shown == Page::tests ? content : QStringLiteral("<p id=\"signin\">Sign in to play.</p>");
        // Signed in by the header: the page keeps a cookie of its own for the pages that follow.
        if (how == QLatin1String("header")) {
            const QString cookie = Wire::randomToken(24);
            // The cookie is a random value that stands for the session token in the database, so
            // the page's script never holds the token itself.
            db.setMeta(QStringLiteral("games_cookie_") + cookie, c.sessionToken);
            body += QStringLiteral("<script>document.cookie = 'pimbrel=%1; path=/';</script>").arg(cookie);
        }
        body += QStringLiteral("<img id=\"board\" src=\"/games/board.svg\" alt=\"board\">"
                               "<a id=\"dashboard\" href=\"/dashboard\">Dashboard</a>");
        Reply reply{200, page(title, body), "text/html; charset=utf-8", {}};
        return std::make_pair(reply, user);
    };
    route(QStringLiteral("/dashboard"), Auth::none, [this, render](Call &c) {
        auto [reply, user] = render(c, QStringLiteral("Games"), QString());
        if (user) {
            QString rooms;
            for (const QVariantMap &room :
                 db.rows(QStringLiteral("SELECT * FROM game_rooms WHERE ended = 0 AND (host_id = ? OR guest_id = ?)"),
                         {*user, *user}))
                rooms +=
                    QStringLiteral("<a href=\"/play/%1?room=%2&amp;player=%3\">%1</a>")
                        .arg(room.value("game").toString(), room.value("key").toString(),
                             room.value("host_id").toLongLong() == *user ? QStringLiteral("1") : QStringLiteral("2"));
            // The title is escaped and this page has no content of its own, so the end of the
            // heading occurs just once and the links land directly below it.
            reply.body.replace("</h1>", ("</h1>" + rooms).toUtf8());
        }
        return reply;
    });
    // Puts a room's state into words, both for the page as first sent and for the polling that
    // follows, so the two cannot disagree. An empty or unknown key gives "No such room".
    const auto roomState = [this](const QString &key) {
        const std::optional<QVariantMap> room = db.row(QStringLiteral("SELECT * FROM game_rooms WHERE key = ?"), {key});
        return !room                          ? QStringLiteral("No such room")
               : room->value("ended").toInt() ? QStringLiteral("Game over")
                                              : QStringLiteral("Your move");
    };
    // What a room's page shows now: the page asks every second, as a live game follows the other player.
    route(QStringLiteral("/games/state"), Auth::none, [roomState](Call &c) {
        return Reply::ok({{"state", roomState(c.text(QStringLiteral("room")))}});
    });
    for (const QString &game : knownGames) {
        route(QStringLiteral("/play/") + game, Auth::none, [render, roomState, game](Call &c) {
            const QString key = c.text(QStringLiteral("room"));
            const QString follow =
                QStringLiteral("<script>setInterval(function () { fetch('/games/state?room=' + "
                               "encodeURIComponent(%1)).then(function (r) { return r.json(); }).then(function (j) "
                               "{ if (j.state) document.getElementById('state').textContent = j.state; }); }, 1000);"
                               "</script>")
                    .arg(QString::fromUtf8(QJsonDocument(QJsonArray{key}).toJson(QJsonDocument::Compact))
                             .mid(1)
                             .chopped(1)
                             .replace(QLatin1String("<"), QLatin1String("\\u003c")));
            // The first letter is raised for the title, so "chess" becomes "Chess". The five
            // values go in with a single arg() call, so a percent sign in the room or player text
            // is not read as a placeholder. The script is part of the content, so a page that only
            // asks for sign-in does not poll.
            auto [reply, user] =
                render(c, game.left(1).toUpper() + game.mid(1),
                       QStringLiteral("<p id=\"room\">Room %1, player %2%3</p><p id=\"state\">%4</p>%5")
                           .arg(key.toHtmlEscaped(), c.text(QStringLiteral("player")).toHtmlEscaped(),
                                c.flag(QStringLiteral("videocall")).value_or(false) ? QStringLiteral(", in a call")
                                                                                    : QString(),
                                roomState(key), follow));
            (void)user;
            return reply;
        });
    }
    // What the tests do on a games page: a link into the app's own scheme, one to the same page on the other
    // loopback name, and a value the page keeps in its storage, which tells whether it was there before.
    if (options.testControl)
        route(QStringLiteral("/games/checks"), Auth::none, [this, render](Call &c) {
            // The Host header tells which loopback name the browser used, and the link then points
            // to the other one on the same port.
            const bool onLocalhost =
                QString::fromStdString(c.http->get_header_value("Host")).startsWith(QLatin1String("localhost"));
            const QString other = QStringLiteral("http://%1:%2/games/checks")
                                      .arg(onLocalhost ? QStringLiteral("127.0.0.1") : QStringLiteral("localhost"))
                                      .arg(port);
            return render(c, QStringLiteral("Checks"),
                          QStringLiteral("<a id=\"app-link\" href=\"lorvane://open/usage\">Open in the app</a>"
                                         "<a id=\"other-host\" href=\"%1\">The same page on another host</a>"
                                         "<p id=\"storage\"></p><script>"
                                         "document.getElementById('storage').textContent = 'Stored before: '"
                                         " + (localStorage.getItem('visited') || 'nothing');"
                                         "localStorage.setItem('visited', 'yes');</script>")
                              .arg(other.toHtmlEscaped()),
                          Page::tests)
                .first;
        });
    route(QStringLiteral("/games/board.svg"), Auth::none, [](Call &) {
        Reply reply;
        reply.contentType = "image/svg+xml";
        // The view box is 8 by 8, one unit per square. The light rectangle covers the whole board
        // and the path adds the dark squares where column plus row is odd: 1, 3, 5, 7 in row 0,
        // then 0, 2, 4, 6 in row 1.
        reply.body =
            "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 8 8\">"
            "<rect width=\"8\" height=\"8\" fill=\"#f0d9b5\"/><path fill=\"#b58863\" d=\"M1 0h1v1H1zM3 0h1v1H3z"
            "M5 0h1v1H5zM7 0h1v1H7zM0 1h1v1H0zM2 1h1v1H2zM4 1h1v1H4zM6 1h1v1H6zM1 2h1v1H1zM3 2h1v1H3zM5 2h1v1"
            "H5zM7 2h1v1H7zM0 3h1v1H0zM2 3h1v1H2zM4 3h1v1H4zM6 3h1v1H6zM1 4h1v1H1zM3 4h1v1H3zM5 4h1v1H5zM7 4h1v1"
            "H7zM0 5h1v1H0zM2 5h1v1H2zM4 5h1v1H4zM6 5h1v1H6zM1 6h1v1H1zM3 6h1v1H3zM5 6h1v1H5zM7 6h1v1H7zM0 7h1"
            "v1H0zM2 7h1v1H2zM4 7h1v1H4zM6 7h1v1H6z\"/></svg>";
        return reply;
    });
}

} // namespace DevBackend
