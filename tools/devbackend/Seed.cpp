/*
 * Fills a backend with a demo family and supplies the place list and the password hash. demoFamily
 * works inside one transaction and in order of dependence: users with portraits, contact links,
 * film and sound, posts, comments on those posts, then notifications that quote posts and users.
 * Times are counted back from a single reading of the backend's clock, so the data looks recent
 * whenever it is made. Posts are addressed by index through two parallel lists of ids and times,
 * and index 0 is the newest. clear removes the files of an earlier run and belongs before the
 * database is opened.
 */
#include "tools/devbackend/Seed.h"
#include "tools/devbackend/MediaTools.h"
#include "tools/devbackend/Wire.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QPasswordDigestor>
#include <QTimeZone>

#include <filesystem>

namespace DevBackend::Seed {

namespace {

// In milliseconds, and 64 bits wide because products with it outgrow an int: 44 * 22 hours is
// already 3,484,800,000.
constexpr qint64 hour = 3600 * 1000;

// One seeded user. The id also picks the portrait variant, the weather and the last digit of the
// phone number, so it should stay a single digit. locationId must exist in places(), because
// demoFamily uses the result of location() without a check.
struct Person {
    qint64 id;
    QString first;
    QString last;
    QString email;
    QString role;
    QString gender;
    QString birthday;
    qint64 locationId;
};

QJsonObject weather(qint64 now, const QString &temp, const QString &condition, const QString &description)
{
    return {
        {"temp_f", temp}, {"condition", condition}, {"description", description}, {"lastupdate", Wire::apiDate(now)}};
}

// UTC keeps the text independent of the machine's zone; 0 gives "Thu 1 Jan 1970".
QString dayText(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc()).toString(QStringLiteral("ddd d MMM yyyy"));
}

// A generated film or sound file, made once per machine and size when a cache folder is given.
QString generated(const Server::Impl &backend, const QString &ffmpeg, const QString &name,
                  const std::function<bool(const QString &, QString *)> &make)
{
    // The fallback folder lies in the data folder and goes with clear; a configured cache folder
    // is not on clear's list, so its files can serve later runs.
    const QString folder = backend.options.generatedMediaCache.isEmpty()
                               ? backend.data.filePath(QStringLiteral("generated"))
                               : backend.options.generatedMediaCache;
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name);
    // A missing file has size 0 too, so this one test covers both an absent file and an empty one,
    // which is made again.
    if (QFileInfo(path).size() > 0)
        return path;
    // Test processes running side by side may make the same file at once: each writes its own partial file and the
    // last rename wins with a whole file.
    const QString partial = path + QStringLiteral(".part-") + Wire::randomToken(8);
    QString error;
    // The partial name does not end in .mp4 or .mp3, so make has to state the output format
    // itself; ffmpeg otherwise picks it from the extension.
    if (!make(partial, &error)) {
        qWarning("devbackend: %s could not be made with %s: %s", qPrintable(name), qPrintable(ffmpeg),
                 qPrintable(error));
        QFile::remove(partial);
        return {};
    }
    // Replaced in one step: a file another process already made and is reading must never vanish, even briefly.
    std::error_code renamed;
    // std::filesystem::rename replaces an existing file, whereas QFile::rename refuses to.
    std::filesystem::rename(QFile::encodeName(partial).constData(), QFile::encodeName(path).constData(), renamed);
    // A failed rename does no harm if another process has put a file there in the meantime.
    if (renamed) {
        QFile::remove(partial);
        return QFileInfo(path).size() > 0 ? path : QString();
    }
    return path;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// PBKDF2 with SHA-256, 10,000 rounds and 32 bytes of output, given as 64 hex digits. The salt goes
// in as its UTF-8 text, not decoded. A password check has to use the same values, and changing any
// of them makes hashes already stored stop matching.
QString passwordHash(const QString &salt, const QString &password)
{
    return QString::fromLatin1(
        QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt.toUtf8(), 10000, 32)
            .toHex());
}

// Built on the first call and shared from then on. Ids 1 to 5 are fixed, and the demo users rely
// on 1 to 4; ids from 100 up follow the order in which the system lists its zones, so the same id
// can mean another place on another machine.
const QList<QJsonObject> &places()
{
    static const QList<QJsonObject> list = [] {
        QList<QJsonObject> out = {
            {{"id", 1}, {"display", "Portland, OR"}, {"timezone", "America/Los_Angeles"}},
            {{"id", 2}, {"display", "Seattle, WA"}, {"timezone", "America/Los_Angeles"}},
            {{"id", 3}, {"display", "Chicago, IL"}, {"timezone", "America/Chicago"}},
            {{"id", 4}, {"display", "Bergen"}, {"timezone", "Europe/Oslo"}},
            // A place whose zone no system knows: its local time shows in the desktop's zone.
            {{"id", 5}, {"display", "Poseidonis, Atlantis"}, {"timezone", "Atlantis/Poseidonis"}},
        };
        // One place per zone of the system's list that names a city ("Europe/Oslo" as "Oslo, Europe").
        qint64 id = 100;
        for (const QByteArray &zone : QTimeZone::availableTimeZoneIds()) {
            const QList<QByteArray> parts = zone.split('/');
            // Names without a slash, such as "UTC", have no city. Of a longer name just the first
            // and last parts are kept: "America/Argentina/Buenos_Aires" becomes "Buenos Aires,
            // America".
            if (parts.size() < 2 || parts.first() == "Etc" || parts.first() == "SystemV")
                continue;
            QString city = QString::fromUtf8(parts.last()).replace(QLatin1Char('_'), QLatin1Char(' '));
            out.append({{"id", id++},
                        {"display", city + QStringLiteral(", ") + QString::fromUtf8(parts.first())},
                        {"timezone", QString::fromUtf8(zone)}});
        }
        return out;
    }();
    return list;
}

std::optional<QJsonObject> location(qint64 id)
{
    for (const QJsonObject &place : places())
        if (place.value("id").toInteger() == id)
            return place;
    return std::nullopt;
}

// Writes both directions, because familyOf reads just the rows of one user. The a == b test keeps
// users out of their own family, and so from being notified of their own posts. demoFamily offers
// each pair twice, as (a, b) and (b, a); OR IGNORE is there for such repeats.
void connect(Server::Impl &backend, qint64 a, qint64 b)
{
    if (a == b)
        return;
    backend.db.exec(QStringLiteral("INSERT OR IGNORE INTO contacts (user_id, contact_id) VALUES (?, ?)"), {a, b});
    backend.db.exec(QStringLiteral("INSERT OR IGNORE INTO contacts (user_id, contact_id) VALUES (?, ?)"), {b, a});
}

// The -wal and -shm files belong to the SQLite database and have to go with it, or a new database
// could meet the log of the old one. Files that do not exist are no error.
void clear(const QDir &data)
{
    for (const QString &name :
         {QStringLiteral("devbackend.sqlite"), QStringLiteral("devbackend.sqlite-wal"),
          QStringLiteral("devbackend.sqlite-shm"), QStringLiteral("demo-login-link"), QStringLiteral("demo-family")})
        QFile::remove(data.filePath(name));
    // The folders themselves go as well, so media/ must be made again before storeMedia can write.
    for (const QString &folder : {QStringLiteral("media"), QStringLiteral("renditions"), QStringLiteral("generated")})
        QDir(data.filePath(folder)).removeRecursively();
}

// Expects tables without these users, as their ids are fixed. Returns false just when a post ends
// up with no picture; a missing portrait, film or voice recording is worked around. error may be
// null.
bool demoFamily(Server::Impl &backend, QString *error)
{
    Db &db = backend.db;
    const qint64 now = backend.now();
    // At least 64 pixels each: a photo size of 720 gives portraits of 144, while one of 200 would
    // give 40 and is raised to 64.
    const int photo = qMax(64, backend.options.seedPhotoSize);
    const int portrait = qMax(64, photo / 5);
    db.transaction();

    // The second relative's birthday takes its month and day from the clock, in UTC, so that it
    // matches the birthday notification below: on 9 May it is "1981-05-09".
    const QList<Person> people = {
        {Demo::tabletUserId, QStringLiteral("Ingrid"), QStringLiteral("Halvorsen"),
         QStringLiteral("ingrid@family.example"), QStringLiteral("grandma"), QStringLiteral("female"),
         QStringLiteral("1946-03-14"), 1},
        {Demo::relativeId, QStringLiteral("Maren"), QStringLiteral("Halvorsen"),
         QString::fromLatin1(Demo::relativeEmail), QStringLiteral("companion"), QStringLiteral("female"),
         QStringLiteral("1978-09-02"), 2},
        {Demo::secondRelativeId, QStringLiteral("Jonas"), QStringLiteral("Halvorsen"),
         QStringLiteral("jonas@family.example"), QStringLiteral("companion"), QStringLiteral("male"),
         QDateTime::fromMSecsSinceEpoch(now, QTimeZone::utc()).toString(QStringLiteral("1981-MM-dd")), 3},
        {Demo::thirdRelativeId, QStringLiteral("Elsa"), QStringLiteral("Brandt"), QStringLiteral("elsa@family.example"),
         QStringLiteral("companion"), QStringLiteral("female"), QStringLiteral("2004-12-24"), 4},
    };
    for (const Person &p : people) {
        // The portrait is stored before the user because its random media key goes into the user's
        // JSON. If that fails, the user gets "!NONE" and seeding goes on.
        const std::optional<qint64> picture =
            backend.storeMedia(p.id, QStringLiteral("image/jpeg"),
                               MediaTools::jpeg(MediaTools::drawPortrait(portrait, static_cast<int>(p.id),
                                                                         p.first.left(1) + p.last.left(1))));
        // No id in here: userJson adds it. The weather varies with the id: 2 gives "60.4" and
        // light rain, 3 gives "64.4" and partly cloudy.
        QJsonObject user{
            {"firstname", p.first},
            {"lastname", p.last},
            {"name", p.first + QLatin1Char(' ') + p.last},
            {"email", p.email},
            {"emails", QJsonArray{QJsonObject{{"primary", true}, {"value", p.email}, {"integrated", false}}}},
            {"role", p.role},
            {"gender", p.gender},
            {"birthday", p.birthday},
            {"language", "en-US"},
            {"modifier", "demo"},
            {"media_key",
             picture ? backend.mediaJson(*picture)->value("media_key").toString() : QStringLiteral("!NONE")},
            {"location", *location(p.locationId)},
            {"weather", weather(now, QStringLiteral("%1.4").arg(52 + p.id * 4),
                                p.id % 2 ? QStringLiteral("partlycloudy") : QStringLiteral("rain"),
                                p.id % 2 ? QStringLiteral("Partly cloudy") : QStringLiteral("Light rain"))}};
        const QString phone = QStringLiteral("+1555555010%1").arg(p.id);
        user.insert(QStringLiteral("phone"), phone);
        user.insert(
            QStringLiteral("phones"),
            QJsonArray{QJsonObject{{"primary", true}, {"country", "US"}, {"value", phone}, {"integrated", false}}});
        if (p.role == QLatin1String("grandma")) {
            user.insert(QStringLiteral("editor"), "1");
            user.insert(QStringLiteral("pid"), QStringLiteral("pid-ingrid-0001"));
            user.insert(QStringLiteral("phone_sms"), phone);
            user.insert(QStringLiteral("videochat_mode"), "opentok");
        }
        if (p.id == Demo::relativeId)
            user.insert(QStringLiteral("billing_vesk"),
                        QJsonObject{{"emails", QJsonArray{QJsonObject{{"value", "billing@family.example"}}}},
                                    {"phones", QJsonArray{QJsonObject{{"type", "home"}, {"value", "+15555550142"}}}}});
        // One user gets a password; for the others salt and hash stay empty. The random salt makes
        // the stored hash differ from one seeding to the next.
        QString salt, hash;
        if (p.id == Demo::relativeId) {
            salt = Wire::randomToken(16);
            hash = passwordHash(salt, QString::fromLatin1(Demo::relativePassword));
        }
        db.exec(
            QStringLiteral("INSERT INTO users (id, email, password_salt, password_hash, role, json) VALUES (?, ?, ?, "
                           "?, ?, ?)"),
            {p.id, p.email, salt, hash, p.role, QString::fromUtf8(Wire::json(user))});
    }
    // A second tablet user whom the relative may not edit, and a relative with no photo, place or weather.
    const QJsonObject second{
        {"firstname", "Sigrid"},
        {"lastname", "Moe"},
        {"name", "Sigrid Moe"},
        {"email", "sigrid@family.example"},
        {"emails", QJsonArray{QJsonObject{{"primary", true}, {"value", "sigrid@family.example"}}}},
        {"phone", "+15555550105"},
        {"phones", QJsonArray{QJsonObject{{"primary", true}, {"country", "US"}, {"value", "+15555550105"}}}},
        {"role", "grandma"},
        {"editor", "0"},
        {"gender", "female"},
        {"birthday", "0000-06-30"},
        {"language", "en-US"},
        {"modifier", "demo"},
        {"media_key", "!NONE"},
        {"location", *location(3)},
        {"weather", weather(now, QStringLiteral("71.6"), QStringLiteral("clear"), QStringLiteral("Clear"))}};
    // Also lacks emails, phones, gender and birthday, so code that reads users has to cope with
    // absent keys.
    const QJsonObject bare{{"firstname", "Petter"},    {"lastname", "Nygaard"},
                           {"name", "Petter Nygaard"}, {"email", "petter@family.example"},
                           {"role", "companion"},      {"language", "en-US"},
                           {"modifier", "demo"},       {"media_key", "!NONE"}};
    for (const auto &[id, user] : {std::pair{Demo::secondTabletUserId, second}, std::pair{Demo::bareRelativeId, bare}})
        db.exec(
            QStringLiteral("INSERT INTO users (id, email, password_salt, password_hash, role, json) VALUES (?, ?, "
                           "'', '', ?, ?)"),
            {id, user.value("email").toString(), user.value("role").toString(), QString::fromUtf8(Wire::json(user))});
    // The relative keeps an additional and an integrated address and number beside the primary ones.
    {
        // Read straight from the column, not through userJson, which would add an id that the
        // update below then writes into the stored text.
        const QVariant text = db.value(QStringLiteral("SELECT json FROM users WHERE id = ?"), {Demo::relativeId});
        QJsonObject user = QJsonDocument::fromJson(text.toByteArray()).object();
        QJsonArray emails = user.value("emails").toArray();
        emails.append(QJsonObject{{"primary", false}, {"value", "maren.work@family.example"}, {"integrated", false}});
        emails.append(
            QJsonObject{{"primary", false}, {"value", "ingrid.tablet@lorvane.example"}, {"integrated", true}});
        QJsonArray phones = user.value("phones").toArray();
        phones.append(
            QJsonObject{{"primary", false}, {"country", "NO"}, {"value", "+4755512345"}, {"integrated", false}});
        phones.append(
            QJsonObject{{"primary", false}, {"country", "US"}, {"value", "+15035550188"}, {"integrated", true}});
        user.insert(QStringLiteral("emails"), emails);
        user.insert(QStringLiteral("phones"), phones);
        db.exec(QStringLiteral("UPDATE users SET json = ? WHERE id = ?"),
                {QString::fromUtf8(Wire::json(user)), Demo::relativeId});
    }
    QList<qint64> family;
    for (const Person &p : people)
        family << p.id;
    family << Demo::secondTabletUserId << Demo::bareRelativeId;
    // Runs over ordered pairs: six users give 30 contact rows, as connect skips the six pairs of a
    // user with itself.
    for (qint64 a : family)
        for (qint64 b : family)
            connect(backend, a, b);

    // Film and sound need ffmpeg; without it the family simply has none.
    const QString ffmpeg = backend.options.ffmpeg;
    QString videoFile, voiceFile;
    if (ffmpeg.isEmpty()) {
        qInfo("devbackend: ffmpeg not found; the demo family gets no video post and no voice comment");
    } else {
        // The height is part of the file name, so both sizes can share a cache folder. The length
        // is not: after a change to the 4 or 3 seconds an already cached file is still used, and
        // the duration updates further down have to match the new length.
        const int videoHeight = photo >= 720 ? 360 : 144;
        videoFile = generated(backend, ffmpeg, QStringLiteral("seed-video-%1p.mp4").arg(videoHeight),
                              [&](const QString &path, QString *why) {
                                  return MediaTools::makeVideo(ffmpeg, path, videoHeight, 4, why);
                              });
        voiceFile =
            generated(backend, ffmpeg, QStringLiteral("seed-voice.mp3"),
                      [&](const QString &path, QString *why) { return MediaTools::makeVoice(ffmpeg, path, 3, why); });
    }

    // Posts: newest about an hour ago, then roughly one a day going back six weeks.
    static const QStringList captions = {
        QStringLiteral("Sunday walk by the lake"),
        QStringLiteral("First snow this year!"),
        QStringLiteral(""),
        QStringLiteral("Look who learned to ride a bike"),
        QStringLiteral("Dinner at our place"),
        QStringLiteral("The garden is finally blooming"),
        QStringLiteral("Miss you, Mom"),
        QStringLiteral("Birthday cake number two"),
        QStringLiteral("Road trip, day 3"),
        QStringLiteral(""),
        QStringLiteral("The kids made this for you"),
        QStringLiteral("Saturday market haul"),
    };
    // With seven authors against twelve captions the pairing repeats only after 84 posts, more
    // than are made here. The tablet user stands at index 5, which the notification about their
    // post relies on.
    const qint64 authors[] = {Demo::relativeId, Demo::secondRelativeId, Demo::thirdRelativeId, Demo::secondRelativeId,
                              Demo::relativeId, Demo::tabletUserId,     Demo::thirdRelativeId};
    constexpr int postCount = 45;
    QList<qint64> postIds;
    QList<qint64> postTimes;
    for (int i = 0; i < postCount; ++i) {
        const qint64 author = authors[i % std::size(authors)];
        // Post 0 is exactly one hour old and each further one lies about 22 hours deeper, with a
        // small shift that makes the times uneven: post 1 is 23 hours and 7,956 ms old. The shifts
        // stay below six minutes, so times fall strictly with the index. Post 44 is some 40 days
        // old.
        const qint64 posted = now - hour - i * 22 * hour - (i * 7919) % (3 * hour) - (i * 37) % 1000;
        const QString caption = captions[i % captions.size()];
        std::optional<qint64> media;
        // One post carries the film. If it cannot be stored, media stays empty and the photo
        // branch takes over.
        if (i == 2 && !videoFile.isEmpty()) {
            media = backend.storeMedia(author, QStringLiteral("video/mp4"), readAll(videoFile));
            if (media)
                db.exec(QStringLiteral("UPDATE media SET duration = 4 WHERE id = ?"), {*media});
        }
        if (!media) {
            const QJsonObject who = backend.userJson(author);
            const QImage image = MediaTools::drawPhoto(
                photo, photo * 3 / 4, i,
                who.value(QStringLiteral("firstname")).toString() + QStringLiteral(": ") + caption, dayText(posted));
            media = backend.storeMedia(author, QStringLiteral("image/jpeg"), MediaTools::jpeg(image));
        }
        // Each post that gets past this block has media, which postData relies on when it unpacks
        // mediaJson unchecked.
        if (!media) {
            if (error)
                *error = QStringLiteral("cannot store seed media in %1").arg(backend.data.path());
            return false;
        }
        // Posts 10, 21, 32 and 43 are closed to comments. Ids and times are appended together, so
        // one index fits both lists.
        postIds.append(db.insert(
            QStringLiteral(
                "INSERT INTO posts (author_id, text, media_id, posted, comments_allowed) VALUES (?, ?, ?, ?, ?)"),
            {author, caption, *media, posted, i % 11 == 10 ? 0 : 1}));
        postTimes.append(posted);
    }

    // Comments: a short exchange under every third post, and many under the newest photo so that it pages.
    static const QStringList remarks = {
        QStringLiteral("Beautiful!"),     QStringLiteral("Love this"),        QStringLiteral("When was this?"),
        QStringLiteral("So big already"), QStringLiteral("Wish I was there"), QStringLiteral("Thank you for sharing"),
    };
    const qint64 commenters[] = {Demo::tabletUserId, Demo::relativeId, Demo::secondRelativeId, Demo::thirdRelativeId};
    auto comment = [&](int postIndex, qint64 author, const QString &text, qint64 at, QVariant mediaId = {}) {
        return db.insert(
            QStringLiteral("INSERT INTO comments (post_id, author_id, text, media_id, posted) VALUES (?, ?, ?, ?, ?)"),
            {postIds[postIndex], author, text, mediaId, at});
    };
    // Posts 0, 3, 6 and 9 get 1, 2, 3 and again 1 comments here, ten minutes apart. Of the
    // multiples of three, post 21 alone is closed and skipped.
    for (int i = 0; i < postCount; i += 3) {
        if (i % 11 == 10)
            continue;
        for (int k = 0; k < 1 + (i / 3) % 3; ++k)
            comment(i, commenters[(i + k) % 4], remarks[(i + k) % remarks.size()], postTimes[i] + (k + 1) * 600000 + k);
    }
    // One a minute, starting a second after the post. The last comes some 23 minutes in, still in
    // the past, as the post is an hour old. With the one from the loop above this makes 25.
    for (int k = 0; k < 24; ++k)
        comment(0, commenters[k % 4], remarks[k % remarks.size()] + QStringLiteral(" (%1)").arg(k + 1),
                postTimes[0] + 1000 + k * 60000);
    // A voice comment by the tablet user on the relative's newest post.
    if (!voiceFile.isEmpty()) {
        if (const auto voice =
                backend.storeMedia(Demo::tabletUserId, QStringLiteral("audio/mp3"), readAll(voiceFile))) {
            db.exec(QStringLiteral("UPDATE media SET duration = 3 WHERE id = ?"), {*voice});
            // Half an hour after the post, later than the other comments there, so postJson lists
            // it first.
            comment(0, Demo::tabletUserId, QString(), postTimes[0] + 30 * 60000, *voice);
        }
    }

    // Notifications for the relative, one of every kind, some already opened; none is pushed at seeding.
    auto plain = [&](qint64 id) { return backend.plainUserJson(id); };
    auto postData = [&](int index) {
        const qint64 id = postIds[index];
        const QVariantMap post = *db.row(QStringLiteral("SELECT * FROM posts WHERE id = ?"), {id});
        const QJsonObject media = *backend.mediaJson(post.value("media_id").toLongLong());
        return QJsonObject{
            {"id", id},
            {"author", plain(post.value("author_id").toLongLong())},
            {"media",
             QJsonObject{{"id", media.value("id")}, {"type", media.value("type")}, {"key", media.value("media_key")}}}};
    };
    struct Notice {
        QString subject;
        QString text;
        QJsonObject data;
        QString uri;
        bool opened;
    };
    const QList<Notice> notices = {
        {QStringLiteral("notify__feed_comment_mypost"),
         QStringLiteral("Elsa commented on your post"),
         {{"post", postData(0)}, {"comment", QJsonObject{{"id", 1}, {"author", plain(Demo::thirdRelativeId)}}}},
         {},
         true},
        {QStringLiteral("notify__feed_comment_sibling"),
         QStringLiteral("Jonas also commented on a post"),
         {{"post", postData(3)}, {"comment", QJsonObject{{"id", 2}, {"author", plain(Demo::secondRelativeId)}}}},
         {},
         false},
        {QStringLiteral("notify__feed_comment_bygrandma"),
         QStringLiteral("Ingrid commented on a post"),
         {{"post", postData(0)}, {"comment", QJsonObject{{"id", 3}, {"author", plain(Demo::tabletUserId)}}}},
         {},
         false},
        {QStringLiteral("notify__feed_post_added"),
         QStringLiteral("Jonas shared a new post"),
         {{"post", postData(1)}, {"total_posts", 1}},
         {},
         true},
        {QStringLiteral("notify__feed_post_bygrandma"),
         QStringLiteral("Ingrid shared a new post"),
         {{"post", postData(5)}, {"total_posts", 1}},
         {},
         false},
        {QStringLiteral("notify__contacts_birthdays"),
         QStringLiteral("Today is Jonas's birthday"),
         {{"users", QJsonArray{plain(Demo::secondRelativeId)}}},
         {},
         false},
        {QStringLiteral("notify__contacts_new_invite"),
         QStringLiteral("Elsa joined the family"),
         {{"invite", QJsonObject{{"invitee", plain(Demo::thirdRelativeId)}}}},
         {},
         true},
        {QStringLiteral("notify__tidewell_update"),
         QStringLiteral("Ingrid's daily activity is ready"),
         {},
         QStringLiteral("lorvane://nativeopen/tidewell/%1").arg(Demo::tabletUserId),
         false},
        {QStringLiteral("notify__ot_marketing"),
         QStringLiteral("New: play games together on a call"),
         {},
         QStringLiteral("lorvane://nativeopen/settings"),
         true},
    };
    // Inserted directly, because notify would stamp the current time and push. The list order sets
    // the age: 5 hours for the first entry, 45 hours for the ninth.
    for (int i = 0; i < notices.size(); ++i) {
        const Notice &n = notices[i];
        db.exec(QStringLiteral("INSERT INTO notifications (user_id, tag, subject, text, created, data, uri, is_opened) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                {Demo::relativeId, Wire::randomToken(20), n.subject, n.text, now - (i + 1) * 5 * hour - i,
                 QString::fromUtf8(Wire::json(n.data)), n.uri.isEmpty() ? QVariant() : n.uri, n.opened ? 1 : 0});
    }

    db.exec(QStringLiteral("INSERT INTO links (user_id, service, active, display) VALUES (?, 'facebook', 1, ?)"),
            {Demo::relativeId, QStringLiteral("Maren Halvorsen")});
    db.exec(
        QStringLiteral("INSERT INTO invites (token, inviter_id, email, firstname, lastname, gender, state, created) "
                       "VALUES (?, ?, 'ola@family.example', 'Ola', 'Halvorsen', 'male', 'pending', ?)"),
        {Wire::randomToken(24), Demo::relativeId, now});
    // Ends the transaction, so other connections see the family appear as a whole.
    db.commit();
    return true;
}

} // namespace DevBackend::Seed
