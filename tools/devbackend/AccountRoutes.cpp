// Device, tracking, session, account, user, invites, linked accounts, crash and log reports.
#include "tools/devbackend/BackendImpl.h"
#include "tools/devbackend/Seed.h"
#include "tools/devbackend/Wire.h"

#include <QJsonDocument>

namespace DevBackend {

namespace {

// An address a mail server would take: one "@" between a local part of the characters addresses allow and a
// domain of dot-separated labels of letters, digits and inner hyphens ("olav@@example", "a@b..c" and "a@-b" are
// refused).
bool looksLikeEmail(const QString &text)
{
    // The middle of a label takes up to 61 characters between its first and last, so a label ends
    // at 63. The dotted group may repeat zero times, so "olav@localhost" passes without a dot.
    // Both callers trim the text first, which matters because "$" also matches just before a final
    // line break.
    static const QRegularExpression address(
        QStringLiteral("^[a-zA-Z0-9.!#$%&'*+/=?^_`{|}~-]+@[a-zA-Z0-9](?:[a-zA-Z0-9-]{0,61}[a-zA-Z0-9])?"
                       "(?:\\.[a-zA-Z0-9](?:[a-zA-Z0-9-]{0,61}[a-zA-Z0-9])?)*$"));
    return address.match(text).hasMatch();
}

// A number as people write it: an optional "+", digits with blanks, dashes, dots or brackets between them, and
// from 5 to 15 digits in all.
bool readablePhone(const QString &text)
{
    // The first character after the optional "+" must be a digit, so "(555) 555-0100" is refused
    // while "+1 (555) 555-0100" passes.
    static const QRegularExpression shape(QStringLiteral("^\\+?[0-9][0-9 ().\\-]*$"));
    if (!shape.match(text.trimmed()).hasMatch())
        return false;
    // Separators do not count towards the limits: "+1 (555) 555-0100" is 17 characters long but
    // has 11 digits, which is within 5 to 15.
    const qsizetype digits = text.count(QRegularExpression(QStringLiteral("[0-9]")));
    return digits >= 5 && digits <= 15;
}

} // namespace

// Fills the route table that Server::Impl::handle looks paths up in. A handler runs after handle
// has checked the session against the route's Auth value, and with stateLock held, so its reads
// and writes are not interleaved with another routed call's. Handlers outlive this function, so
// they capture local helpers such as sessionReply and pendingInvite by value; a reference would
// dangle.
void Server::Impl::addAccountRoutes()
{
    // Device -----------------------------------------------------------------------------------------------------
    route(QStringLiteral("/device/register"), Auth::userOrDevice, [this](Call &c) {
        if (c.text(QStringLiteral("client")) != QLatin1String("talvik"))
            return Reply::code(2301);
        QJsonObject fields;
        for (auto it = c.fields.cbegin(); it != c.fields.cend(); ++it)
            fields.insert(it.key(), it.value());
        const QString identifier = c.text(QStringLiteral("identifier"));
        // Registering without an identifier stores nothing, yet the caller still gets the full
        // configuration below.
        if (!identifier.isEmpty()) {
            // One row per identifier: a repeat registration overwrites the stored fields as a
            // whole. COALESCE keeps the known user when the new call brings none: a device last
            // registered by user 7 that registers again with a device token still belongs to 7.
            db.exec(
                QStringLiteral("INSERT INTO devices (identifier, user_id, fields, updated) VALUES (?, ?, ?, ?) "
                               "ON CONFLICT(identifier) DO UPDATE SET user_id = COALESCE(excluded.user_id, "
                               "user_id), fields = excluded.fields, updated = excluded.updated"),
                {identifier, c.userId ? QVariant(c.userId) : QVariant(), QString::fromUtf8(Wire::json(fields)), now()});
        }
        const bool paused = db.meta(QStringLiteral("plan_paused")) == QLatin1String("1");
        QJsonObject config{
            {"enable-tab-tidewell", "1"},
            {"usage-enable", "1"},
            {"admin-dashboard-enable", "1"},
            {"game-center-enable", "1"},
            {"videocall-play-together-enabled", "1"},
            {"pimbrel-game-checkers-enable", "1"},
            {"pimbrel-game-chess-enable", "1"},
            {"pimbrel-game-yahtzy-enable", "1"},
            {"invites-enable", "1"},
            {"resources-enable", "1"},
            {"feedback-settings-enable", "1"},
            {"videochat-feedback-enable", "1"},
            {"facebook-enable", db.meta(QStringLiteral("facebook_integration"), QStringLiteral("0"))},
            {"post-share-enable", "1"},
            {"unit-temperature", "fahrenheit"},
            {"service-paused", paused ? "1" : "0"},
            {"pimbrel-base-url", origin()},
        };
        // Values a test set through the control interface.
        const QJsonObject overrides =
            QJsonDocument::fromJson(db.meta(QStringLiteral("registration_config")).toUtf8()).object();
        // Applied after the defaults, so an override wins. A null removes the key and any other
        // value replaces or adds it: {"invites-enable": null, "unit-temperature": "celsius"} drops
        // the first and changes the second. Stored text that is empty or not a JSON object gives
        // no overrides.
        for (auto it = overrides.constBegin(); it != overrides.constEnd(); ++it) {
            if (it.value().isNull())
                config.remove(it.key());
            else
                config.insert(it.key(), it.value());
        }
        QJsonObject reply{{"config", config},
                          {"env", "tpqa"},
                          {"min_version", 0},
                          {"support_phone", "+15555550100"},
                          {"support_email", "support@family.example"}};
        // Follows the stored plan_paused value, not the configuration, so an override of
        // "service-paused" changes that entry without adding or removing paused_plan.
        if (paused)
            reply.insert(QStringLiteral("paused_plan"),
                         db.meta(QStringLiteral("paused_plan"), QStringLiteral("standard")));
        return Reply::ok(reply);
    });
    route(QStringLiteral("/device/update"), Auth::userOrEmpty, [this](Call &c) {
        const QString identifier = c.text(QStringLiteral("identifier"));
        // Updates are accepted just for a device that /device/register has stored; an empty
        // identifier is refused before the database is asked.
        if (identifier.isEmpty()
            || !db.value(QStringLiteral("SELECT 1 FROM devices WHERE identifier = ?"), {identifier}).isValid())
            return Reply::code(2351);
        // A column name cannot be bound as a parameter, so it is put into the statement text. It
        // comes from this fixed list and not from the request, and a new column must be added here
        // the same way. A field the call leaves out keeps its stored value.
        for (const QString &column : {QStringLiteral("push_apn"), QStringLiteral("push_apn_voip")}) {
            if (c.has(column))
                db.exec(QStringLiteral("UPDATE devices SET %1 = ?, updated = ? WHERE identifier = ?").arg(column),
                        {c.text(column), now(), identifier});
        }
        // The route also admits calls without a session, and those leave the device with the user
        // it had.
        if (c.userId)
            db.exec(QStringLiteral("UPDATE devices SET user_id = ? WHERE identifier = ?"), {c.userId, identifier});
        return Reply::ok();
    });

    // Tracking ---------------------------------------------------------------------------------------------------
    route(QStringLiteral("/track/app_open"), Auth::userOrEmpty, [](Call &) { return Reply::ok(); });
    // Nothing is stored beyond the request log, but a session that is sent must still be live:
    // userOrEmpty lets an empty one through and refuses an unknown or ended one.
    route(QStringLiteral("/track/marketing_push_open"), Auth::userOrEmpty, [](Call &) { return Reply::ok(); });

    // Session ----------------------------------------------------------------------------------------------------
    auto sessionReply = [this](qint64 userId) {
        // Shared end of the three sign-in routes below and of /invite/register. It checks nothing
        // itself, so each caller must have established who the user is before calling it.
        return Reply::ok({{"session", newSession(userId, QStringLiteral("talvik"))}, {"user", userJson(userId)}});
    };
    route(QStringLiteral("/session/from_password"), Auth::none, [this, sessionReply](Call &c) {
        if (c.text(QStringLiteral("client")) != QLatin1String("talvik"))
            return Reply::code(2105);
        // The address is trimmed and matched without regard to case, while the password below is
        // hashed exactly as sent, blanks included.
        const std::optional<QVariantMap> user =
            db.row(QStringLiteral("SELECT id, password_salt, password_hash FROM users WHERE lower(email) = lower(?)"),
                   {c.text(QStringLiteral("email")).trimmed()});
        // An unknown address, an account without a password and a wrong password give the same
        // code, so the reply does not tell them apart. The test for a missing user must come
        // first, since the others read the row.
        if (!user || user->value("password_hash").toString().isEmpty()
            || Seed::passwordHash(user->value("password_salt").toString(), c.text(QStringLiteral("password")))
                   != user->value("password_hash").toString())
            return Reply::code(2101);
        return sessionReply(user->value("id").toLongLong());
    });
    route(QStringLiteral("/session/from_token"), Auth::device, [this, sessionReply](Call &c) {
        if (c.text(QStringLiteral("client")) != QLatin1String("talvik"))
            return Reply::code(2209);
        // A login link signs in once.
        const std::optional<QVariantMap> token =
            db.row(QStringLiteral("SELECT user_id FROM login_tokens WHERE token = ? AND used = 0"), {c.text("token")});
        // A token that was already used and one that never existed look the same here, because the
        // query asks for unused ones.
        if (!token)
            return Reply::code(2202);
        // The token is spent before the session is made. As the handler runs under stateLock, two
        // calls with the same link cannot both find it unused.
        db.exec(QStringLiteral("UPDATE login_tokens SET used = 1 WHERE token = ?"), {c.text("token")});
        return sessionReply(token->value("user_id").toLongLong());
    });
    // Auth::none because the proof is the old session in the form, not one in the header.
    // sessionUser finds no user for an empty, ended or unknown token, nor for a session made for a
    // client other than "talvik".
    route(QStringLiteral("/session/from_upgrade"), Auth::none, [this, sessionReply](Call &c) {
        // The legacy client's sessions are this backend's own sessions.
        const std::optional<qint64> user = sessionUser(c.text(QStringLiteral("old_session")));
        if (c.text(QStringLiteral("new_client")) != QLatin1String("talvik") || !user)
            return Reply::code(Result::incorrectAuthorization);
        return sessionReply(*user);
    });
    // The check itself is Auth::user: handle refuses a missing, unknown or ended session before
    // this handler would run, so reaching it is the answer.
    route(QStringLiteral("/session/check"), Auth::user, [](Call &) { return Reply::ok(); });
    route(QStringLiteral("/session/destroy"), Auth::user, [this](Call &c) {
        // The row stays and is marked as ended; sessionUser asks for ended = 0, so the token is
        // refused from the next call on.
        db.exec(QStringLiteral("UPDATE sessions SET ended = 1 WHERE token = ?"), {c.sessionToken});
        return Reply::ok();
    });
    route(QStringLiteral("/session/create_for_client"), Auth::user, [this](Call &c) {
        if (c.text(QStringLiteral("client")) != QLatin1String("pimbrel"))
            return Reply::code(Result::invalidClient);
        // This session is for the other client: sessionUser accepts "talvik" sessions alone, so it
        // does not open the user routes here.
        return Reply::ok({{"session", newSession(c.userId, QStringLiteral("pimbrel"))}});
    });

    // Account ----------------------------------------------------------------------------------------------------
    route(QStringLiteral("/account/status"), Auth::device, [this](Call &c) {
        const QString email = c.text(QStringLiteral("email")).trimmed();
        const std::optional<QVariantMap> user =
            db.row(QStringLiteral("SELECT password_hash FROM users WHERE lower(email) = lower(?)"), {email});
        // Only a pending invite counts; one that was claimed, rejected or registered no longer
        // makes the address invited.
        const bool invited =
            db.value(QStringLiteral("SELECT 1 FROM invites WHERE lower(email) = lower(?) AND state = 'pending'"),
                     {email})
                .isValid();
        // link_only means an account exists but has no password, so /session/from_password would
        // refuse it and a login link is the way in. For an address without an account it is false,
        // like registered.
        return Reply::ok({{"registered", user.has_value()},
                          {"invited", invited},
                          {"link_only", user && user->value("password_hash").toString().isEmpty()}});
    });
    route(QStringLiteral("/account/send_auth_link"), Auth::device, [this](Call &c) {
        const QString email = c.text(QStringLiteral("email")).trimmed();
        const QVariant user = db.value(QStringLiteral("SELECT id FROM users WHERE lower(email) = lower(?)"), {email});
        if (!user.isValid())
            return Reply::code(6204);
        // The "mail" goes to the outbox, where tests and people running the backend read the link.
        const QString token = newLoginToken(user.toLongLong());
        // The link has the same form as the one Server::mintLoginLink returns, so a change to the
        // scheme or path must be made in both places.
        db.exec(
            QStringLiteral("INSERT INTO outbox (kind, recipient, token, link, created) VALUES ('login', ?, ?, ?, ?)"),
            {email, token, QStringLiteral("lorvane://autoauth/login?token=") + token, now()});
        return Reply::ok();
    });

    // User -------------------------------------------------------------------------------------------------------
    route(QStringLiteral("/user/profile_with_weather"), Auth::user, [this](Call &c) {
        return Reply::ok({{"user", userJson(c.userId)}});
    });
    route(QStringLiteral("/user/contacts_with_weather"), Auth::user, [this](Call &c) {
        return Reply::ok({{"contacts", usersJson(familyOf(c.userId))}});
    });
    route(QStringLiteral("/user/contact_remove"), Auth::user, [this](Call &c) {
        const std::optional<qint64> target = c.integer(QStringLiteral("target_id"));
        // Membership is tested before the role, so anyone outside the caller's family gives 8901,
        // whatever their role.
        if (!target || !familyOf(c.userId).contains(*target))
            return Reply::code(8901);
        // The grandma of the family cannot be removed by anyone; companions can.
        if (userJson(*target).value(QStringLiteral("role")).toString() == QLatin1String("grandma"))
            return Reply::code(8902);
        // A contact is a pair of rows, one in each direction. Both go at once, or one person would
        // still list the other.
        db.exec(QStringLiteral("DELETE FROM contacts WHERE (user_id = ? AND contact_id = ?) OR (user_id = ? AND "
                               "contact_id = ?)"),
                {c.userId, *target, *target, c.userId});
        return Reply::ok();
    });
    route(QStringLiteral("/user/set_picture"), Auth::user, [this](Call &c) {
        const std::optional<qint64> mediaId = c.integer(QStringLiteral("media_id"));
        // The owner is part of the query, so another user's media gives the same 6703 as media
        // that does not exist. Without a readable media_id the database is not asked at all.
        const std::optional<QVariantMap> media =
            mediaId ? db.row(QStringLiteral("SELECT * FROM media WHERE id = ? AND owner_id = ?"), {*mediaId, c.userId})
                    : std::nullopt;
        if (!media)
            return Reply::code(6703);
        if (!media->value("type").toString().startsWith(QLatin1String("image/")))
            return Reply::code(6705);
        // The user is one JSON text, so a change reads it whole, sets a member and writes it all
        // back. stateLock, held for the whole handler, keeps two such changes from overwriting
        // each other.
        QJsonObject user = userJson(c.userId);
        user.insert(QStringLiteral("media_key"), media->value("media_key").toString());
        db.exec(QStringLiteral("UPDATE users SET json = ? WHERE id = ?"),
                {QString::fromUtf8(Wire::json(user)), c.userId});
        return Reply::ok({{"media_key", media->value("media_key").toString()}});
    });
    route(QStringLiteral("/user/set_profile"), Auth::user, [this](Call &c) {
        // Changes gather in this copy and are written once at the end, so a refusal at any later
        // field leaves the stored profile untouched, including the names already set here.
        QJsonObject user = userJson(c.userId);
        for (const QString &key : {QStringLiteral("firstname"), QStringLiteral("lastname"), QStringLiteral("language")})
            if (c.has(key))
                user.insert(key, c.text(key));
        if (c.has(QStringLiteral("gender"))) {
            static const QStringList genders = {QStringLiteral("male"), QStringLiteral("female"),
                                                QStringLiteral("other"), QStringLiteral("unknown")};
            // An unlisted gender refuses the whole update, whereas /invite/register leaves it out
            // and goes on.
            if (!genders.contains(c.text(QStringLiteral("gender"))))
                return Reply::code(Result::requiredParameter);
            user.insert(QStringLiteral("gender"), c.text(QStringLiteral("gender")));
        }
        if (c.has(QStringLiteral("birthday"))) {
            if (!Wire::parseDate(c.text(QStringLiteral("birthday"))))
                return Reply::code(Result::requiredParameter);
            // Keeps the date part alone: "1950-03-14 00:00:00" becomes "1950-03-14", and a text of
            // ten characters or fewer stays as it is.
            user.insert(QStringLiteral("birthday"), c.text(QStringLiteral("birthday")).left(10));
        }
        if (c.has(QStringLiteral("location_id"))) {
            // An id that is not a number is looked up as -1. The location found is copied whole
            // into the user's JSON, not kept as a reference to its id.
            const std::optional<QJsonObject> location =
                Seed::location(c.integer(QStringLiteral("location_id")).value_or(-1));
            if (!location)
                return Reply::code(9102);
            user.insert(QStringLiteral("location"), *location);
        }
        db.exec(QStringLiteral("UPDATE users SET json = ? WHERE id = ?"),
                {QString::fromUtf8(Wire::json(user)), c.userId});
        return Reply::ok({{"user", userJson(c.userId)}});
    });

    // Invites ----------------------------------------------------------------------------------------------------
    auto pendingInvite = [this](const QString &key) {
        // Claiming, rejecting and registering each move the invite out of 'pending', so a key
        // works for one of them, once. Afterwards it gives 3831 like an unknown key.
        return db.row(QStringLiteral("SELECT * FROM invites WHERE token = ? AND state = 'pending'"), {key});
    };
    route(QStringLiteral("/invite/check"), Auth::user, [this, pendingInvite](Call &c) {
        const auto invite = pendingInvite(c.text(QStringLiteral("key")));
        if (!invite)
            return Reply::code(3831);
        return Reply::ok({{"inviter", userJson(invite->value("inviter_id").toLongLong())}});
    });
    // One handler body serves both verbs. It captures verb by value, since the loop's list is gone
    // by the time a request arrives.
    for (const QString &verb : {QStringLiteral("claim"), QStringLiteral("reject")}) {
        route(QStringLiteral("/invite/") + verb, Auth::user, [this, pendingInvite, verb](Call &c) {
            const QString key = c.text(QStringLiteral("key"));
            const auto invite = pendingInvite(key);
            if (!invite)
                return Reply::code(3831);
            db.exec(QStringLiteral("UPDATE invites SET state = ? WHERE token = ?"),
                    {verb == QLatin1String("claim") ? QStringLiteral("claimed") : QStringLiteral("rejected"), key});
            // Claiming links the caller with the inviter and no one else, unlike /invite/register,
            // which also links the inviter's family. Rejecting changes the invite's state and
            // nothing more.
            if (verb == QLatin1String("claim"))
                Seed::connect(*this, c.userId, invite->value("inviter_id").toLongLong());
            return Reply::ok();
        });
    }
    route(QStringLiteral("/invite/fetch"), Auth::device, [this, pendingInvite](Call &c) {
        const auto invite = pendingInvite(c.text(QStringLiteral("key")));
        if (!invite)
            return Reply::code(3831);
        const QString email = c.text(QStringLiteral("email")).trimmed();
        // The key alone is not enough: the caller must also name the address the invite was sent
        // to, in any letter case.
        if (invite->value("email").toString().compare(email, Qt::CaseInsensitive) != 0)
            return Reply::code(3832);
        // Someone who already has an account gets no sign-up data; a signed-in user answers an
        // invite through /invite/claim instead.
        if (db.value(QStringLiteral("SELECT 1 FROM users WHERE lower(email) = lower(?)"), {email}).isValid())
            return Reply::code(3837);
        QJsonObject data{{"invite_token", invite->value("token").toString()}};
        // Empty columns are left out rather than sent as empty texts, so the form is filled with
        // just what the invite holds.
        for (const char *key : {"firstname", "lastname", "email", "gender", "phone", "birthday"})
            if (!invite->value(QLatin1String(key)).toString().isEmpty())
                data.insert(QLatin1String(key), invite->value(QLatin1String(key)).toString());
        return Reply::ok({{"inviter", userJson(invite->value("inviter_id").toLongLong())}, {"data", data}});
    });
    route(QStringLiteral("/invite/register"), Auth::device, [this, pendingInvite, sessionReply](Call &c) {
        const QString key = c.text(QStringLiteral("key"));
        // All refusals come before the first insert, so a failed attempt leaves the invite pending
        // and the same key can be tried again.
        const auto invite = pendingInvite(key);
        if (!invite)
            return Reply::code(3831);
        const QString email = c.text(QStringLiteral("email")).trimmed();
        if (!looksLikeEmail(email))
            return Reply::code(3845);
        if (invite->value("email").toString().compare(email, Qt::CaseInsensitive) != 0)
            return Reply::code(3832);
        // Looser than readablePhone, which /invite/send uses: it asks for five digits and looks at
        // neither the form nor an upper limit. "tel 555-0100" has 7 digits and passes here but not
        // there.
        if (c.has(QStringLiteral("phone"))
            && c.text(QStringLiteral("phone")).count(QRegularExpression(QStringLiteral("[0-9]"))) < 5)
            return Reply::code(3846);
        if (c.has(QStringLiteral("birthday")) && !Wire::parseDate(c.text(QStringLiteral("birthday"))))
            return Reply::code(3847);
        QJsonObject user{{"firstname", c.text(QStringLiteral("firstname"))},
                         {"lastname", c.text(QStringLiteral("lastname"))},
                         {"email", email},
                         {"role", "companion"},
                         {"language", c.text(QStringLiteral("language"))},
                         {"media_key", "!NONE"}};
        static const QStringList genders = {QStringLiteral("male"), QStringLiteral("female"), QStringLiteral("other"),
                                            QStringLiteral("unknown")};
        // Gender is optional at sign-up: a missing or unlisted value leaves the member out.
        if (genders.contains(c.text(QStringLiteral("gender"))))
            user.insert(QStringLiteral("gender"), c.text(QStringLiteral("gender")));
        if (c.has(QStringLiteral("phone")))
            user.insert(QStringLiteral("phone"), c.text(QStringLiteral("phone")));
        if (c.has(QStringLiteral("birthday")))
            user.insert(QStringLiteral("birthday"), c.text(QStringLiteral("birthday")).left(10));
        // The address and role are kept both in columns and in the JSON. Sign-in looks the address
        // up in the column, while /invite/send compares the JSON one, so the two must agree. No
        // password is set here; the account's columns for it keep their defaults.
        const qint64 id = db.insert(QStringLiteral("INSERT INTO users (email, role, json) VALUES (?, 'companion', ?)"),
                                    {email, QString::fromUtf8(Wire::json(user))});
        db.exec(QStringLiteral("UPDATE invites SET state = 'registered' WHERE token = ?"), {key});
        const qint64 inviter = invite->value("inviter_id").toLongLong();
        Seed::connect(*this, id, inviter);
        // The new account joins the inviter's whole family, not just the inviter. The family is
        // read once, before the loop, so links added inside it do not change what it walks over.
        for (qint64 member : familyOf(inviter))
            Seed::connect(*this, id, member);
        // Comes after the account and its links are stored, so the announcement is about a
        // relative the family already has.
        announceNewRelative(id);
        return sessionReply(id);
    });
    route(QStringLiteral("/invite/send"), Auth::user, [this](Call &c) {
        const QString email = c.text(QStringLiteral("email")).trimmed();
        if (!looksLikeEmail(email))
            return Reply::code(3855);
        if (c.has(QStringLiteral("phone")) && !readablePhone(c.text(QStringLiteral("phone"))))
            return Reply::code(3856);
        if (c.has(QStringLiteral("birthday")) && !Wire::parseDate(c.text(QStringLiteral("birthday"))))
            return Reply::code(3857);
        const QJsonObject me = userJson(c.userId);
        // Inviting oneself has its own code and is caught before the family and pending checks.
        if (me.value(QStringLiteral("email")).toString().compare(email, Qt::CaseInsensitive) == 0)
            return Reply::code(3862);
        const QVariant existing =
            db.value(QStringLiteral("SELECT id FROM users WHERE lower(email) = lower(?)"), {email});
        // An account outside the caller's family is no obstacle: the invite goes out and that
        // person can claim it with their existing account.
        if (existing.isValid() && familyOf(c.userId).contains(existing.toLongLong()))
            return Reply::code(3861);
        // An address has at most one pending invite through this route, whoever sent it, so a
        // second inviter is refused too. Once the first is claimed, rejected or registered, a new
        // one can be sent.
        if (db.value(QStringLiteral("SELECT 1 FROM invites WHERE lower(email) = lower(?) AND state = 'pending'"),
                     {email})
                .isValid())
            return Reply::code(3863);
        const QString token = Wire::randomToken(24);
        // This token is what the other invite routes take as "key". The birthday is stored as it
        // was sent; /invite/register does its own check and shortening.
        db.exec(QStringLiteral("INSERT INTO invites (token, inviter_id, email, firstname, lastname, phone, birthday, "
                               "state, created) VALUES (?, ?, ?, ?, ?, ?, ?, 'pending', ?)"),
                {token, c.userId, email, c.text(QStringLiteral("firstname")), c.text(QStringLiteral("lastname")),
                 c.text(QStringLiteral("phone")), c.text(QStringLiteral("birthday")), now()});
        // Like the login link, the invite is not mailed but left in the outbox, told apart by its
        // kind.
        db.exec(
            QStringLiteral("INSERT INTO outbox (kind, recipient, token, link, created) VALUES ('invite', ?, ?, ?, ?)"),
            {email, token, QStringLiteral("lorvane://autoauth/invite?token=") + token, now()});
        return Reply::ok();
    });

    // Linked accounts --------------------------------------------------------------------------------------------
    route(QStringLiteral("/link/list"), Auth::user, [this](Call &c) {
        QJsonArray links;
        // Ordered by id so that the list keeps its order between calls. A user without links gets
        // an empty array, not an error.
        for (const QVariantMap &link :
             db.rows(QStringLiteral("SELECT * FROM links WHERE user_id = ? ORDER BY id"), {c.userId})) {
            QJsonObject out{{"id", link.value("id").toLongLong()},
                            {"active", link.value("active").toInt() != 0},
                            {"service", link.value("service").toString()}};
            // The error and display members appear just when they hold text, so their absence
            // means there is nothing to show.
            if (!link.value("error").toString().isEmpty())
                out.insert(QStringLiteral("error"), link.value("error").toString());
            if (!link.value("display").toString().isEmpty())
                out.insert(QStringLiteral("display"), link.value("display").toString());
            links.append(out);
        }
        return Reply::ok({{"links", links}});
    });

    // Crash and log reports: stored for tests to read; the client never reads the reply.
    for (const QString &kind : {QStringLiteral("crash"), QStringLiteral("log")}) {
        // Auth::none lets a client report before anyone has signed in. It also means handle does
        // not look up the user, so a stored report names no account unless its own fields do.
        route(QStringLiteral("/talvik/") + kind, Auth::none, [this, kind](Call &c) {
            QJsonObject fields;
            for (auto it = c.fields.cbegin(); it != c.fields.cend(); ++it)
                fields.insert(it.key(), it.value());
            // All fields go into one JSON text, so a client can send new ones without a change to
            // the table.
            db.exec(QStringLiteral("INSERT INTO reports (kind, fields, received) VALUES (?, ?, ?)"),
                    {kind, QString::fromUtf8(Wire::json(fields)), now()});
            return Reply::ok();
        });
    }
}

} // namespace DevBackend
