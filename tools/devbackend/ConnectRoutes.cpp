// The daily activity: the tablet users a relative follows and one tablet user's day. Days are made on request from
// the tablet user's id and the day, so the same day always reads the same, and a data folder kept across days still
// has a today (filled only up to the backend's now).
//
// Who follows whom: Maren follows Ingrid (with a zone and a last sync) and Astrid (no zone); Jonas follows only
// Olav, whose zone id names no zone; any other relative follows the tablet users of the family.
//
//   /_control/connect_link  {"grandma_id"=Ingrid, "user_id"=Maren}  answers {"token", "link"}: a connect link
//                           minted for that relative
#include "Shared/EnvConfig.h"
#include "tools/devbackend/BackendImpl.h"
#include "tools/devbackend/Wire.h"

#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTimeZone>

#include <algorithm>

namespace DevBackend {

namespace {

namespace Code {
// An unfollowed tablet user is answered with 5732 by the summary and 5742 by both detail calls;
// the other four belong to the token call alone.
inline constexpr int summaryGrandmaDoesNotExist = 5732;
inline constexpr int detailGrandmaDoesNotExist = 5742;
inline constexpr int tokenGrandmaDoesNotExist = 5762;
inline constexpr int invalidToken = 5763;
inline constexpr int invalidTokenUser = 5764;
inline constexpr int usersDoNotMatch = 5765;
} // namespace Code

// A zone id that names no zone: the app must cope.
const char *const unknownZone = "Atlantis/Poseidonis";

// One tablet user's calendar day in that user's zone. `now` is read once per request, so every
// list made from one Day is cut off at the same moment.
struct Day {
    qint64 grandmaId = 0;
    QDate date;
    QTimeZone zone;
    qint64 now = 0;

    // Counts elapsed time from local midnight, so a negative hour reaches into the evening before:
    // at(-2, 30) is 22:30 of the previous day. On a day when the clocks change, times after the
    // change read an hour off on the wall clock.
    qint64 at(int hour, int minute) const
    {
        return QDateTime(date, QTime(0, 0), zone).addSecs(hour * 3600 + minute * 60).toMSecsSinceEpoch();
    }
    bool happened(qint64 when) const { return when <= now; }
    // The same numbers for the same tablet user and day.
    QRandomGenerator random(quint32 salt) const
    {
        // The salt sits in the top byte to give the step and sleep lists separate sequences. `now`
        // stays out of the seed, so a later request for the same day repeats the earlier numbers
        // and only adds to them.
        return QRandomGenerator(quint32(grandmaId * 7919) ^ quint32(date.toJulianDay()) ^ (salt << 24));
    }
};

QJsonArray hourly(const Day &day)
{
    QRandomGenerator random = day.random(1);
    QJsonArray out;
    const qint64 start = day.at(0, 0);
    // The next local midnight, not start plus 24 hours: a day when the clocks change gets 23 or 25
    // entries.
    const qint64 end = QDateTime(day.date.addDays(1), QTime(0, 0), day.zone).toMSecsSinceEpoch();
    for (qint64 hour = start; hour < end; hour += 3600 * 1000) {
        // Hours come in rising order, so nothing after the first future one can have happened; a
        // day still to come gives an empty list.
        if (!day.happened(hour))
            break;
        // Taken from the zone, not from a loop count, so that the waking hours stay right after a
        // clock change.
        const int wallHour = QDateTime::fromMSecsSinceEpoch(hour, day.zone).time().hour();
        const bool awake = wallHour >= 7 && wallHour < 22;
        // One number is drawn for each hour in order, which keeps an hour's value the same however
        // late the day is asked for. Waking hours get 80 to 979 steps, the others 0 to 19.
        const qint64 steps = awake ? 80 + random.bounded(900) : random.bounded(20);
        // One entry the tablet could not date.
        const bool undated = wallHour == 3;
        out.append(QJsonObject{{"start", undated ? QJsonValue() : QJsonValue(Wire::apiDate(hour))}, {"steps", steps}});
    }
    return out;
}

QJsonArray sessions(const Day &day)
{
    QRandomGenerator random = day.random(2);
    struct Session {
        qint64 start;
        std::optional<qint64> end;
    };
    // Minutes past 22:00 on the evening before, 0 to 49. The draws here and in the list below run
    // in a fixed order (a braced list is evaluated left to right); adding or moving one changes
    // every later time.
    const int late = random.bounded(50);
    // The first sleep ends between 1:40 and 1:54 and the second starts between 2:05 and 2:24, so
    // the two never overlap and the break lasts 11 to 44 minutes.
    const QList<Session> night = {
        {day.at(-2, late), day.at(1, 40 + random.bounded(15))},
        {day.at(2, 5 + random.bounded(20)), day.at(6, 30 + random.bounded(40))},
        // The afternoon nap the tablet has not seen end.
        {day.at(14, 20), std::nullopt},
    };
    QJsonArray out;
    for (const Session &s : night) {
        if (!day.happened(s.start))
            continue;
        // An end still ahead of now is reported as null: asked at 3:00, the second sleep has a
        // start but no end yet.
        const bool ended = s.end && day.happened(*s.end);
        out.append(QJsonObject{{"start", Wire::apiDate(s.start)},
                               {"end", ended ? QJsonValue(Wire::apiDate(*s.end)) : QJsonValue()}});
    }
    return out;
}

QJsonObject steps(const QJsonArray &hours)
{
    qint64 count = 0;
    int active = 0;
    for (const QJsonValue &h : hours) {
        const qint64 n = h.toObject().value("steps").toInteger();
        count += n;
        // The undated hour counts here like the others, as only the steps are read. Hours of 249,
        // 250 and 600 steps give a count of 1099 and 2 active hours.
        active += n >= 250 ? 1 : 0;
    }
    return {{"count", count}, {"active_hours", active}};
}

QJsonObject sleep(const QJsonArray &list)
{
    double hours = 0;
    std::optional<qint64> first, last;
    int complete = 0;
    for (const QJsonValue &v : list) {
        const auto start = Wire::parseDate(v.toObject().value("start").toString());
        const auto end = Wire::parseDate(v.toObject().value("end").toString());
        // Only a session with both dates counts, so one still running adds neither hours nor an
        // interruption.
        if (!start || !end)
            continue;
        ++complete;
        hours += double(*end - *start) / 3600000.0;
        first = first ? std::min(*first, *start) : *start;
        last = last ? std::max(*last, *end) : *end;
    }
    // Interruptions are the gaps between complete sessions, held at 0 when there are none.
    // Sleeping 22:30 to 1:45 and 2:10 to 6:50 is 3.25 + 4.67 hours, reported as 7.9 with 1
    // interruption.
    QJsonObject out{{"hours", std::round(hours * 10) / 10}, {"interruptions", std::max(0, complete - 1)}};
    out.insert(QStringLiteral("first_started"), first ? QJsonValue(Wire::apiDate(*first)) : QJsonValue());
    out.insert(QStringLiteral("last_ended"), last ? QJsonValue(Wire::apiDate(*last)) : QJsonValue());
    return out;
}

} // namespace

// The helpers are locals of this function while the routes outlive it, so each handler captures
// its own copies of them.
void Server::Impl::addConnectRoutes()
{
    // The two tablet users only the daily activity knows, made once per data folder.
    auto followed = [this](qint64 userId) -> QList<qint64> {
        // Seeding happens on the first call that needs the follow lists, not at start. The check
        // and the inserts are separate statements and rely on the state lock to keep two calls
        // from both seeding.
        if (db.meta(QStringLiteral("connect_seeded")).isEmpty()) {
            auto add = [this](const QString &first, const QString &last) {
                const QJsonObject user{{"firstname", first}, {"lastname", last},    {"name", first + ' ' + last},
                                       {"role", "grandma"},  {"language", "en-US"}, {"modifier", "demo"}};
                // The role goes into the column as well as the JSON because the lookups below
                // query the column.
                return db.insert(QStringLiteral("INSERT INTO users (email, role, json) VALUES (?, 'grandma', ?)"),
                                 {QString(), QString::fromUtf8(Wire::json(user))});
            };
            const qint64 astrid = add(QStringLiteral("Astrid"), QStringLiteral("Lund"));
            const qint64 olav = add(QStringLiteral("Olav"), QStringLiteral("Berg"));
            db.setMeta(QStringLiteral("connect_follows:%1").arg(Demo::relativeId),
                       QStringLiteral("%1,%2").arg(Demo::tabletUserId).arg(astrid));
            db.setMeta(QStringLiteral("connect_follows:%1").arg(Demo::secondRelativeId), QString::number(olav));
            db.setMeta(QStringLiteral("connect_zone:%1").arg(olav), QString::fromLatin1(unknownZone));
            // The dash marks a tablet user known to have no zone; an empty entry would mean that
            // nothing is stored and send zoneId to the user's location instead.
            db.setMeta(QStringLiteral("connect_zone:%1").arg(astrid), QStringLiteral("-"));
            db.setMeta(QStringLiteral("connect_seeded"), QStringLiteral("1"));
        }
        QList<qint64> out;
        const QString listed = db.meta(QStringLiteral("connect_follows:%1").arg(userId));
        // A stored list replaces the family lookup entirely, so a tablet user who joins the family
        // later does not appear for a relative who has one.
        if (!listed.isEmpty()) {
            for (const QString &id : listed.split(','))
                out << id.toLongLong();
            return out;
        }
        for (qint64 id : familyOf(userId))
            if (db.value(QStringLiteral("SELECT role FROM users WHERE id = ?"), {id}).toString() == "grandma")
                out << id;
        return out;
    };
    // The zone id the tablet reports; none for a tablet user without one.
    auto zoneId = [this](qint64 grandmaId) -> std::optional<QString> {
        const QString stored = db.meta(QStringLiteral("connect_zone:%1").arg(grandmaId));
        if (stored == QLatin1String("-"))
            return std::nullopt;
        if (!stored.isEmpty())
            return stored;
        const QString zone = userJson(grandmaId).value("location").toObject().value("timezone").toString();
        return zone.isEmpty() ? std::nullopt : std::optional<QString>(zone);
    };
    // The day asked for, or none when the call is not for a followed tablet user or names no day.
    auto dayOf = [this, followed, zoneId](const Call &c) -> std::optional<Day> {
        const std::optional<qint64> id = c.integer(QStringLiteral("grandma_id"));
        const QDate date = QDate::fromString(c.text(QStringLiteral("date")), QStringLiteral("yyyy-MM-dd"));
        // The handlers run `malformed` first, so for them an empty result here can only mean that
        // the caller does not follow this tablet user.
        if (!id || !date.isValid() || !followed(c.userId).contains(*id))
            return std::nullopt;
        const std::optional<QString> named = zoneId(*id);
        // A missing or unknown zone falls back to UTC, so Olav's days are cut at UTC midnight
        // although the list still reports his zone id as stored.
        const QTimeZone zone(named ? named->toUtf8() : QByteArray("UTC"));
        return Day{*id, date, zone.isValid() ? zone : QTimeZone::utc(), now()};
    };
    // Separate from dayOf so that a missing field or an impossible date such as 2023-02-30 gets
    // 1010 rather than the code for an unknown tablet user.
    auto malformed = [](const Call &c) {
        return !c.integer(QStringLiteral("grandma_id"))
               || !QDate::fromString(c.text(QStringLiteral("date")), QStringLiteral("yyyy-MM-dd")).isValid();
    };

    route(QStringLiteral("/connect/grandmas_list"), Auth::user, [this, followed, zoneId](Call &c) {
        QJsonArray grandmas;
        for (qint64 id : followed(c.userId)) {
            QJsonObject user = userJson(id);
            // The id is passed on unchecked, and the key is left out altogether when there is no
            // zone.
            if (const auto zone = zoneId(id))
                user.insert(QStringLiteral("timezone"), *zone);
            // Seventeen minutes ago, cut down to the whole minute: at 12:00:45 this gives
            // 11:43:00.
            if (id == Demo::tabletUserId)
                user.insert(QStringLiteral("last_sync"), Wire::apiDate((now() - 17 * 60 * 1000) / 60000 * 60000));
            grandmas.append(user);
        }
        return Reply::ok({{"grandmas", grandmas}});
    });

    route(QStringLiteral("/connect/date_summary"), Auth::user, [this, dayOf, malformed](Call &c) {
        if (malformed(c))
            return Reply::code(Result::requiredParameter);
        const std::optional<Day> day = dayOf(c);
        if (!day)
            return Reply::code(Code::summaryGrandmaDoesNotExist);
        struct Asked {
            const char *question;
            const char *type;
            int hour, minute;
            const char *answer;
            bool voice;
        };
        // Keep these in order of time: the loop below stops at the first question whose time has
        // not come. At 11:00 the list holds the first two.
        const QList<Asked> asked = {
            {"How did you sleep last night?", "options", 8, 15, "Very well", false},
            {"What are you looking forward to today?", "openended", 10, 40, "Coffee with Maren", true},
            {"Did you go for a walk today?", "options", 17, 5, "Yes", false},
        };
        const QVariant recording =
            db.value(QStringLiteral("SELECT id FROM media WHERE type LIKE 'audio/%' ORDER BY id LIMIT 1"));
        QJsonArray list;
        for (const Asked &a : asked) {
            const qint64 when = day->at(a.hour, a.minute);
            if (!day->happened(when))
                break;
            QJsonObject response{{"timestamp", Wire::apiDate(when)}};
            // A voice answer needs a stored recording; without one, or when its media cannot be
            // described, the written answer takes its place.
            const std::optional<QJsonObject> media =
                a.voice && recording.isValid() ? mediaJson(recording.toLongLong()) : std::nullopt;
            if (media)
                response.insert(QStringLiteral("media"), *media);
            else
                response.insert(QStringLiteral("text"), QString::fromUtf8(a.answer));
            list.append(
                QJsonObject{{"question", QJsonObject{{"text", a.question}, {"type", a.type}}}, {"response", response}});
        }
        // Built from the same generators as the detail calls, so the totals match the lists those
        // return for the same moment.
        return Reply::ok({{"summary", QJsonObject{{"sleep", sleep(sessions(*day))},
                                                  {"steps", steps(hourly(*day))},
                                                  {"responses", QJsonObject{{"list", list}}}}}});
    });

    route(QStringLiteral("/connect/date_steps_detail"), Auth::user, [dayOf, malformed](Call &c) {
        if (malformed(c))
            return Reply::code(Result::requiredParameter);
        const std::optional<Day> day = dayOf(c);
        if (!day)
            return Reply::code(Code::detailGrandmaDoesNotExist);
        return Reply::ok({{"steps", QJsonObject{{"hourly", hourly(*day)}}}});
    });

    route(QStringLiteral("/connect/date_sleep_detail"), Auth::user, [dayOf, malformed](Call &c) {
        if (malformed(c))
            return Reply::code(Result::requiredParameter);
        const std::optional<Day> day = dayOf(c);
        if (!day)
            return Reply::code(Code::detailGrandmaDoesNotExist);
        return Reply::ok({{"sleep", QJsonObject{{"sessions", sessions(*day)}}}});
    });

    route(QStringLiteral("/connect/grandma_from_token"), Auth::user, [this](Call &c) {
        const QString token = c.text(QStringLiteral("token"));
        if (token.isEmpty())
            return Reply::code(Result::requiredParameter);
        const QStringList minted = db.meta(QStringLiteral("connect_token:") + token).split(':');
        // An unknown token reads as an empty string, which splits into one part and so fails here
        // too. Nothing uses a token up: the same link can be opened again.
        if (minted.size() != 2)
            return Reply::code(Code::invalidToken);
        const qint64 grandma = minted[0].toLongLong();
        const qint64 user = minted[1].toLongLong();
        // Checked before the comparison with the caller, so a token minted for a user who does not
        // exist gets 5764 and not 5765.
        if (!db.value(QStringLiteral("SELECT 1 FROM users WHERE id = ?"), {user}).isValid())
            return Reply::code(Code::invalidTokenUser);
        if (user != c.userId)
            return Reply::code(Code::usersDoNotMatch);
        // A missing user yields an empty role, so an id that does not exist and one that belongs
        // to a relative get the same code.
        if (db.value(QStringLiteral("SELECT role FROM users WHERE id = ?"), {grandma}).toString() != "grandma")
            return Reply::code(Code::tokenGrandmaDoesNotExist);
        return Reply::ok({{"grandma", userJson(grandma)}});
    });

    // Anything registered below this line exists only when the backend runs with test control;
    // ordinary routes must go above it.
    if (!options.testControl)
        return;
    route(QStringLiteral("/_control/connect_link"), Auth::none, [this](Call &c) {
        const QJsonObject b = QJsonDocument::fromJson(c.body).object();
        // A missing or non-integer field takes the default, and a body that is not JSON takes
        // both. The ids are not looked up, which lets a test mint tokens that lead to each of the
        // token call's user errors.
        const qint64 grandma = b.value(QStringLiteral("grandma_id")).toInteger(Demo::tabletUserId);
        const qint64 user = b.value(QStringLiteral("user_id")).toInteger(Demo::relativeId);
        const QString token = Wire::randomToken(24);
        db.setMeta(QStringLiteral("connect_token:") + token, QStringLiteral("%1:%2").arg(grandma).arg(user));
        return Reply::ok(
            {{"token", token}, {"link", QStringLiteral("https://connect.%1/x/%2").arg(EnvConfig::webDomain(), token)}});
    });
}

} // namespace DevBackend
