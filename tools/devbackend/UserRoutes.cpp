// The relative's own e-mail addresses and phone numbers, the place search, and the control calls that shape people.
//
//   /_control/user_fields   {"user_id", "fields": {...}}       sets the person's fields as given (null removes one):
//                           odd weather, an unknown zone, a missing place
//   /_control/add_contacts  {"user_id"=demo relative, "count", "photos"=false}  adds that many generated relatives
//                           to the person's family, each with a photo key of its own (one the media store does not
//                           hold) when "photos" is true; answers {"ids"}
#include "tools/devbackend/BackendImpl.h"
#include "tools/devbackend/Seed.h"
#include "tools/devbackend/Wire.h"

#include <QJsonDocument>
#include <QLocale>
#include <QRegularExpression>

namespace DevBackend {

namespace {

bool validEmail(const QString &value)
{
    static const QRegularExpression pattern(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    return pattern.match(value).hasMatch();
}

// Digits with an optional leading "+" and the usual separators; 7 to 15 digits.
bool validPhone(const QString &value)
{
    // The pattern settles which characters may appear and that "+" can only come first; it says
    // nothing of how many are digits, so "---" gets past it and is stopped by the count below.
    static const QRegularExpression pattern(QStringLiteral("^\\+?[0-9 ().-]+$"));
    if (!pattern.match(value).hasMatch())
        return false;
    // Separators do not count towards the length: "+1 (555) 010-9999" is 17 characters but 11
    // digits, so it passes.
    qsizetype digits = 0;
    for (QChar c : value)
        digits += c.isDigit() ? 1 : 0;
    return digits >= 7 && digits <= 15;
}

// Two capital letters that Qt also knows as a territory. The pattern refuses "us", and an
// unassigned pair is refused because Qt answers AnyTerritory for it.
bool validCountry(const QString &value)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Z]{2}$"));
    return pattern.match(value).hasMatch() && QLocale::codeToTerritory(value) != QLocale::AnyTerritory;
}

// The form in which two numbers are compared: "+1 555-0100" and "1 (555) 0100" both become
// "15550100". The leading "+" is dropped too, so it never tells two numbers apart.
QString digitsOf(const QString &value)
{
    QString out;
    for (QChar c : value)
        if (c.isDigit())
            out.append(c);
    return out;
}

// One list of a person's addresses or numbers, with the primary first and `key` ("email" or "phone") following it.
struct Entries {
    // The caller's object, not a copy: store() writes into it, so it must outlive this struct, and
    // the caller still has to save it to the database.
    QJsonObject &user;
    QString listKey;
    QString key;
    // A working copy of the person's array. Changes to it reach the person only through store().
    QJsonArray list;

    // A person without the list starts with an empty one, which makes the first entry added the
    // primary.
    Entries(QJsonObject &user, const QString &listKey, const QString &key)
        : user(user)
        , listKey(listKey)
        , key(key)
        , list(user.value(listKey).toArray())
    {
    }
    // The index of the first match, or -1. Phone numbers match by their digits alone, addresses
    // without regard to case. The index refers to the list as it stands, so it is stale once an
    // earlier entry is removed.
    qsizetype find(const QString &value, bool phone) const
    {
        for (qsizetype i = 0; i < list.size(); ++i) {
            const QString stored = list.at(i).toObject().value(QStringLiteral("value")).toString();
            if (phone ? digitsOf(stored) == digitsOf(value) : stored.compare(value, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    }
    // Returns a copy: an edited entry has to be put back with list.replace().
    QJsonObject at(qsizetype i) const { return list.at(i).toObject(); }
    bool primary(qsizetype i) const { return at(i).value(QStringLiteral("primary")).toBool(); }
    // The routes refuse to change, remove or promote an integrated entry. Those added through the
    // routes here are never integrated.
    bool integrated(qsizetype i) const { return at(i).value(QStringLiteral("integrated")).toBool(); }
    // Writes the list back into the person, to be called after every change to it and before the
    // person is saved.
    void store()
    {
        // Two passes keep the order of the others: from a, b, c with c as the primary comes c, a,
        // b.
        QJsonArray ordered;
        for (const QJsonValue &entry : list)
            if (entry.toObject().value(QStringLiteral("primary")).toBool())
                ordered.append(entry);
        for (const QJsonValue &entry : list)
            if (!entry.toObject().value(QStringLiteral("primary")).toBool())
                ordered.append(entry);
        user.insert(listKey, ordered);
        // The first entry is enough to look at, as a primary has just been put there. Without a
        // primary the person's single field keeps the value it had.
        if (!ordered.isEmpty() && ordered.first().toObject().value(QStringLiteral("primary")).toBool())
            user.insert(key, ordered.first().toObject().value(QStringLiteral("value")));
    }
};

} // namespace

// The handlers run after this function has returned, so they capture the helpers below by value.
// Those that change a list share one path: load the person, find the entry, refuse with a code,
// change the list, store() and save. A refusal returns before the save, so nothing is written.
void Server::Impl::addUserRoutes()
{
    // An unknown id gives an empty object rather than an error.
    auto load = [this](qint64 id) {
        return QJsonDocument::fromJson(
                   db.value(QStringLiteral("SELECT json FROM users WHERE id = ?"), {id}).toByteArray())
            .object();
    };
    // The email column is written from the same object as the JSON, so the two agree after each
    // save; emailTaken reads both.
    auto save = [this](qint64 id, const QJsonObject &user) {
        db.exec(QStringLiteral("UPDATE users SET json = ?, email = ? WHERE id = ?"),
                {QString::fromUtf8(Wire::json(user)), user.value("email").toString(), id});
    };
    // Whether any account holds the address, the asking one's other entries included.
    auto emailTaken = [this](const QString &value, qint64 except, qsizetype exceptIndex) {
        // The addresses sit inside each person's JSON, so every account is read and parsed. The
        // entry at exceptIndex of the account `except` is passed over; an index of -1 passes over
        // none.
        for (const QVariantMap &row : db.rows(QStringLiteral("SELECT id, email, json FROM users"), {})) {
            const qint64 id = row.value("id").toLongLong();
            const QJsonArray emails =
                QJsonDocument::fromJson(row.value("json").toByteArray()).object().value("emails").toArray();
            bool listed = false;
            for (qsizetype i = 0; i < emails.size(); ++i)
                if (!(id == except && i == exceptIndex)
                    && emails.at(i).toObject().value("value").toString().compare(value, Qt::CaseInsensitive) == 0)
                    listed = true;
            // The asking account's own column is not compared: while its primary is being updated,
            // the column still holds the old value, and a change of case alone would clash with
            // itself.
            if (listed || (id != except && row.value("email").toString().compare(value, Qt::CaseInsensitive) == 0))
                return true;
        }
        return false;
    };

    // E-mail addresses -------------------------------------------------------------------------------------------
    route(QStringLiteral("/user/email_add"), Auth::user, [=](Call &c) {
        const QString value = c.text(QStringLiteral("email_value")).trimmed();
        if (!validEmail(value))
            return Reply::code(4202);
        // With -1 the person's own entries count as well, so adding the same address twice answers
        // 4203.
        if (emailTaken(value, c.userId, -1))
            return Reply::code(4203);
        QJsonObject user = load(c.userId);
        Entries emails(user, QStringLiteral("emails"), QStringLiteral("email"));
        // The first address becomes the primary, and store() then copies it to "email". Later ones
        // wait for /user/email_primary.
        emails.list.append(QJsonObject{{"primary", emails.list.isEmpty()}, {"value", value}, {"integrated", false}});
        emails.store();
        save(c.userId, user);
        return Reply::ok();
    });
    route(QStringLiteral("/user/email_update"), Auth::user, [=](Call &c) {
        const QString existing = c.text(QStringLiteral("email_value_existing"));
        const QString value = c.text(QStringLiteral("email_value_new")).trimmed();
        QJsonObject user = load(c.userId);
        Entries emails(user, QStringLiteral("emails"), QStringLiteral("email"));
        const qsizetype at = emails.find(existing, false);
        if (at < 0)
            return Reply::code(4234);
        if (emails.integrated(at))
            return Reply::code(Result::requiredParameter);
        if (!validEmail(value))
            return Reply::code(4232);
        // The list was loaded unchanged from the row that emailTaken reads, so the index means the
        // same entry in both.
        if (emailTaken(value, c.userId, at))
            return Reply::code(4233);
        // Editing a copy of the entry keeps its other fields. If it is the primary, store()
        // carries the new address to "email".
        QJsonObject entry = emails.at(at);
        entry.insert(QStringLiteral("value"), value);
        emails.list.replace(at, entry);
        emails.store();
        save(c.userId, user);
        return Reply::ok();
    });
    route(QStringLiteral("/user/email_primary"), Auth::user, [=](Call &c) {
        QJsonObject user = load(c.userId);
        Entries emails(user, QStringLiteral("emails"), QStringLiteral("email"));
        const qsizetype at = emails.find(c.text(QStringLiteral("email_value")), false);
        if (at < 0)
            return Reply::code(4226);
        // Asked before the integrated check, so an integrated primary answers 4228.
        if (emails.primary(at))
            return Reply::code(4228);
        if (emails.integrated(at))
            return Reply::code(Result::requiredParameter);
        // The flag is set on every entry, not just the old and new primary, so exactly one is left
        // whatever the list held before.
        for (qsizetype i = 0; i < emails.list.size(); ++i) {
            QJsonObject entry = emails.at(i);
            entry.insert(QStringLiteral("primary"), i == at);
            emails.list.replace(i, entry);
        }
        emails.store();
        save(c.userId, user);
        return Reply::ok();
    });
    route(QStringLiteral("/user/email_remove"), Auth::user, [=](Call &c) {
        QJsonObject user = load(c.userId);
        Entries emails(user, QStringLiteral("emails"), QStringLiteral("email"));
        const qsizetype at = emails.find(c.text(QStringLiteral("email_value")), false);
        if (at < 0)
            return Reply::code(4213);
        // Another address must be made primary first; otherwise "email" would go on naming an
        // address no longer in the list.
        if (emails.primary(at))
            return Reply::code(4214);
        if (emails.integrated(at))
            return Reply::code(Result::requiredParameter);
        emails.list.removeAt(at);
        emails.store();
        save(c.userId, user);
        return Reply::ok();
    });

    // Phone numbers ----------------------------------------------------------------------------------------------
    route(QStringLiteral("/user/phone_add"), Auth::user, [=](Call &c) {
        const QString value = c.text(QStringLiteral("phone_value")).trimmed();
        const QString country = c.text(QStringLiteral("phone_country"));
        // The country is judged first: when both it and the number are wrong, the answer is 4302.
        if (!validCountry(country))
            return Reply::code(4302);
        if (!validPhone(value))
            return Reply::code(4304);
        QJsonObject user = load(c.userId);
        Entries phones(user, QStringLiteral("phones"), QStringLiteral("phone"));
        // Only the person's own numbers are searched. Unlike an address, a number may belong to
        // several accounts.
        if (phones.find(value, true) >= 0)
            return Reply::code(4307);
        // The number is kept as typed, separators included; only comparisons reduce it to digits.
        phones.list.append(QJsonObject{
            {"primary", phones.list.isEmpty()}, {"country", country}, {"value", value}, {"integrated", false}});
        phones.store();
        save(c.userId, user);
        return Reply::ok();
    });
    route(QStringLiteral("/user/phone_update"), Auth::user, [=](Call &c) {
        const QString value = c.text(QStringLiteral("phone_value_new")).trimmed();
        const QString country = c.text(QStringLiteral("phone_country_new"));
        QJsonObject user = load(c.userId);
        Entries phones(user, QStringLiteral("phones"), QStringLiteral("phone"));
        const qsizetype at = phones.find(c.text(QStringLiteral("phone_value_existing")), true);
        // An unknown number and an integrated one get the same answer here, while
        // /user/email_update tells them apart.
        if (at < 0 || phones.integrated(at))
            return Reply::code(Result::requiredParameter);
        if (!validCountry(country))
            return Reply::code(4332);
        if (!validPhone(value))
            return Reply::code(4334);
        // Finding the entry itself is fine, so a number can be rewritten from "555 0100" to
        // "555-0100".
        const qsizetype same = phones.find(value, true);
        if (same >= 0 && same != at)
            return Reply::code(4333);
        QJsonObject entry = phones.at(at);
        entry.insert(QStringLiteral("value"), value);
        entry.insert(QStringLiteral("country"), country);
        phones.list.replace(at, entry);
        phones.store();
        save(c.userId, user);
        return Reply::ok();
    });
    route(QStringLiteral("/user/phone_primary"), Auth::user, [=](Call &c) {
        QJsonObject user = load(c.userId);
        Entries phones(user, QStringLiteral("phones"), QStringLiteral("phone"));
        const qsizetype at = phones.find(c.text(QStringLiteral("phone_value")), true);
        if (at < 0)
            return Reply::code(4326);
        if (phones.primary(at))
            return Reply::code(4328);
        if (phones.integrated(at))
            return Reply::code(Result::requiredParameter);
        for (qsizetype i = 0; i < phones.list.size(); ++i) {
            QJsonObject entry = phones.at(i);
            entry.insert(QStringLiteral("primary"), i == at);
            phones.list.replace(i, entry);
        }
        phones.store();
        save(c.userId, user);
        return Reply::ok();
    });
    route(QStringLiteral("/user/phone_remove"), Auth::user, [=](Call &c) {
        QJsonObject user = load(c.userId);
        Entries phones(user, QStringLiteral("phones"), QStringLiteral("phone"));
        const qsizetype at = phones.find(c.text(QStringLiteral("phone_value")), true);
        if (at < 0)
            return Reply::code(4313);
        // As with addresses, the primary stays until another number has taken its place.
        if (phones.primary(at))
            return Reply::code(4314);
        if (phones.integrated(at))
            return Reply::code(Result::requiredParameter);
        phones.list.removeAt(at);
        phones.store();
        save(c.userId, user);
        return Reply::ok();
    });

    // Places -----------------------------------------------------------------------------------------------------
    route(QStringLiteral("/location/search"), Auth::user, [](Call &c) {
        const QString term = c.text(QStringLiteral("term"));
        QJsonArray results;
        // An empty term is contained in every name and so returns all places; no match is an empty
        // list, not an error.
        for (const QJsonObject &place : Seed::places())
            if (place.value("display").toString().contains(term, Qt::CaseInsensitive))
                results.append(place);
        return Reply::ok({{"results", results}});
    });

    // Everything registered below exists only with test control on and asks for no login, so
    // ordinary routes belong above this line.
    if (!options.testControl)
        return;
    route(QStringLiteral("/_control/user_fields"), Auth::none, [=, this](Call &c) {
        const QJsonObject b = QJsonDocument::fromJson(c.body).object();
        const qint64 id = b.value(QStringLiteral("user_id")).toInteger();
        // Needed because load() and save() do not report an unknown id: the call would answer
        // success without changing a row.
        if (!db.value(QStringLiteral("SELECT 1 FROM users WHERE id = ?"), {id}).isValid())
            return Reply::code(Result::requiredParameter);
        QJsonObject user = load(id);
        const QJsonObject fields = b.value(QStringLiteral("fields")).toObject();
        // Fields are replaced whole, not merged: a "location" given with one key loses its other
        // keys.
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            if (it->isNull())
                user.remove(it.key());
            else
                user.insert(it.key(), *it);
        }
        // Besides the JSON this updates only the email column. A "role" set here leaves the role
        // column, which /grandma/get_usage reads, as it was.
        save(id, user);
        return Reply::ok();
    });
    route(QStringLiteral("/_control/add_contacts"), Auth::none, [this](Call &c) {
        const QJsonObject b = QJsonDocument::fromJson(c.body).object();
        const qint64 owner = b.value(QStringLiteral("user_id")).toInteger(Demo::relativeId);
        const int count = b.value(QStringLiteral("count")).toInt();
        const bool photos = b.value(QStringLiteral("photos")).toBool();
        // A missing count reads as 0 and is refused as well.
        if (count <= 0)
            return Reply::code(Result::requiredParameter);
        QJsonArray ids;
        for (int i = 0; i < count; ++i) {
            const QString first = QStringLiteral("Guest%1").arg(i + 1);
            // The numbering starts at 1 in each call, so names repeat between calls; the random
            // part keeps the addresses apart.
            const QString email = QStringLiteral("guest%1.%2@family.example").arg(i + 1).arg(Wire::randomToken(6));
            // The values vary with the index: locations run 1, 2, 3, 4 and start over, and
            // temperatures climb from 40 to 89, with the 51st guest back at 40.
            const QJsonObject user{
                {"firstname", first},
                {"lastname", "Generated"},
                {"name", first + QStringLiteral(" Generated")},
                {"email", email},
                {"role", "companion"},
                {"language", "en-US"},
                {"modifier", "demo"},
                {"media_key",
                 photos ? QStringLiteral("guest-photo-%1").arg(Wire::randomToken(8)) : QStringLiteral("!NONE")},
                {"location", *Seed::location(1 + i % 4)},
                {"weather", QJsonObject{{"temp_f", QString::number(40 + i % 50)}, {"condition", "cloudy"}}}};
            const qint64 id =
                db.insert(QStringLiteral("INSERT INTO users (email, role, json) VALUES (?, 'companion', ?)"),
                          {email, QString::fromUtf8(Wire::json(user))});
            // Comes after the insert, which supplies the new person's id.
            Seed::connect(*this, owner, id);
            ids.append(id);
        }
        return Reply::ok({{"ids", ids}});
    });
}

} // namespace DevBackend
