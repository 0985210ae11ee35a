/*
 * Turns API entries and push payloads into notifications, and derives from them the people, posts
 * and texts to show. The API path is strict and fails on a missing required field; the push path
 * takes what it can and leaves the rest at its defaults. Both keep the free-form data as it came.
 * The accessors read the subject to learn the kind, then decode the part of data that this kind
 * carries, afresh on each call; localizedText builds on user and post in this way.
 */
#include "Talvik/Notifications/Notification.h"

#include "Core/Localization/Categories/Notification.h"
#include "Core/Model/User.h"

#include <QJsonDocument>
#include <QRegularExpression>

#include <cmath>

namespace {

// Free-form data keeps the names as sent, whatever key strategy reads the entry around it.
JSONObject decodeData(const Decoder &decoder)
{
    static const DecodingOptions plain;
    return Coding<JSONObject>::decode(Decoder(Decoder::Borrow{}, decoder.value(), plain));
}

std::optional<QUrl> urlFrom(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    // Strict mode refuses malformed text instead of repairing it. The callers then leave uri
    // unset, so a bad link does not cost the whole notification.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

// A nested object of data, decoded afresh. The backend writes these in snake case or as already converted names;
// the API decoder reads both, so the derived values do not depend on which form `data` travelled in.
template <typename T>
std::optional<T> decodeNested(const QVariant &value)
{
    // A missing key gives an invalid QVariant, which ends here as nothing, just like a number or a
    // string.
    if (value.typeId() != QMetaType::QVariantMap && value.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    auto result = JSONDecoder::apiDecoder().decode<T>(QJsonValue::fromVariant(value));
    // A decoding failure becomes an empty result, so the accessors need not deal with errors.
    if (!result)
        return std::nullopt;
    return std::move(result).value();
}

// Gives a shared user the static decode that the nested types and lists here are read through; the
// User itself is built by its constructor.
struct UserBox {
    std::shared_ptr<User> user;
    static UserBox decode(const Decoder &decoder) { return {std::make_shared<User>(decoder)}; }
};

// The kinds whose data may hold a post or a comment; post() and comment() return nothing for the
// others.
bool isFeedKind(PushSubject::Notify kind)
{
    using N = PushSubject::Notify;
    return kind == N::newCommentMyPost || kind == N::newCommentSibling || kind == N::newCommentByGrandma
           || kind == N::feedPostAdded || kind == N::feedPostByGrandma;
}

std::optional<QString> nameOf(const std::shared_ptr<User> &user)
{
    if (!user)
        return std::nullopt;
    return user->name();
}

} // namespace

Notification::Media Notification::Media::decode(const Decoder &decoder)
{
    const KeyedContainer c = decoder.container();
    return Media{c.decode<qint64>(QStringLiteral("id")), c.decode<QString>(QStringLiteral("type")),
                 c.decode<QString>(QStringLiteral("key"))};
}

Notification::Post Notification::Post::decode(const Decoder &decoder)
{
    const KeyedContainer c = decoder.container();
    Post post;
    post.id = c.decode<qint64>(QStringLiteral("id"));
    // The author is required: without one the post fails to decode, and Notification::post() then
    // gives nothing. Media may be absent.
    post.author = c.decode<UserBox>(QStringLiteral("author")).user;
    post.media = c.decodeIfPresent<Media>(QStringLiteral("media"));
    return post;
}

Notification::Comment Notification::Comment::decode(const Decoder &decoder)
{
    const KeyedContainer c = decoder.container();
    return Comment{c.decode<qint64>(QStringLiteral("id")), c.decode<UserBox>(QStringLiteral("author")).user};
}

Notification Notification::decode(const Decoder &decoder)
{
    const KeyedContainer c = decoder.container();
    Notification n;
    n.id = c.decode<qint64>(QStringLiteral("id"));
    n.tag = c.decodeIfPresent<QString>(QStringLiteral("tag"));
    n.isOpened = c.decode<bool>(QStringLiteral("isOpened"));
    n.subject = c.decode<QString>(QStringLiteral("subject"));
    n.text = c.decode<QString>(QStringLiteral("text"));
    n.created = c.decode<QDateTime>(QStringLiteral("created"));
    // A nil value is passed over and leaves data unset, which the accessors check before they read
    // from it.
    if (!c.decodeNil(QStringLiteral("data"))) {
        const Decoder d = c.decoder(QStringLiteral("data"));
        try {
            n.data = decodeData(d);
        } catch (DecodingError &error) {
            // The nested decoder was made by hand, so the key is handed over here for the error to
            // be rethrown under "data".
            KeyedContainer::throwAt(QStringLiteral("data"), std::move(error));
        }
    }
    if (const auto uri = c.decodeIfPresent<QString>(QStringLiteral("uri")))
        n.uri = urlFrom(*uri);
    return n;
}

void Notification::encode(Encoder &encoder) const
{
    KeyedEncodingContainer c = encoder.container();
    c.encode(QStringLiteral("id"), id);
    c.encodeIfPresent(QStringLiteral("tag"), tag);
    c.encode(QStringLiteral("isOpened"), isOpened);
    c.encode(QStringLiteral("subject"), subject);
    c.encode(QStringLiteral("text"), text);
    c.encode(QStringLiteral("created"), created);
    // Written as one string of compact JSON, not as a nested object, so the names inside travel as
    // part of the text.
    if (data)
        c.encode(QStringLiteral("data"),
                 QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(*data)).toJson(QJsonDocument::Compact)));
    if (uri)
        c.encode(QStringLiteral("uri"), uri->toString(QUrl::FullyEncoded));
}

// Accepts a payload with parts missing or of the wrong type: each such part is passed over. The
// opened state and the creation time are not read from it.
Notification Notification::fromPushPayload(const QVariantMap &payload)
{
    Notification n;
    const QVariant data = payload.value(QStringLiteral("data"));
    // Has to come before the texts are read, because the lookup below falls back to n.data.
    if (data.typeId() == QMetaType::QVariantMap)
        n.data = data.toMap();
    // Looks at the top level first, then in data under the fallback name; a value that is not a
    // string counts as missing. With no top-level "text" and data holding notify_text "Hi", the
    // text becomes "Hi".
    const auto text = [&](const QString &key, const QString &fallback) -> std::optional<QString> {
        const QVariant v = payload.value(key);
        if (v.typeId() == QMetaType::QString)
            return v.toString();
        if (n.data) {
            const QVariant inner = n.data->value(fallback);
            if (inner.typeId() == QMetaType::QString)
                return inner.toString();
        }
        return std::nullopt;
    };
    const QVariant notifyID = payload.value(QStringLiteral("notify_id"));
    if (notifyID.typeId() == QMetaType::QString) {
        static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
        const QString s = notifyID.toString();
        bool ok = false;
        const qint64 value = s.toLongLong(&ok);
        // Both checks are needed. toLongLong accepts surrounding spaces, so " 12" converts but
        // fails the pattern; 9223372036854775808 fits the pattern but is one too large for 64
        // bits, so ok is false. In either case id keeps its default.
        if (ok && integer.match(s).hasMatch())
            n.id = value;
    }
    const QVariant tag = payload.value(QStringLiteral("tag"));
    if (tag.typeId() == QMetaType::QString)
        n.tag = tag.toString();
    n.subject = text(QStringLiteral("subject"), QStringLiteral("notify_subject")).value_or(QString());
    n.text = text(QStringLiteral("text"), QStringLiteral("notify_text")).value_or(QString());
    if (const auto uri = text(QStringLiteral("uri"), QStringLiteral("uri")))
        n.uri = urlFrom(*uri);
    return n;
}

// Gives nothing for a subject outside this enumeration. pushSubject reads the same text against
// another one, and user() tries that second.
std::optional<PushSubject::Notify> Notification::notifySubject() const
{
    return fromRawValue<PushSubject::Notify>(subject);
}

std::optional<PushSubject> Notification::pushSubject() const
{
    return fromRawValue<PushSubject>(subject);
}

std::optional<Notification::Post> Notification::post() const
{
    const auto kind = notifySubject();
    if (!kind || !isFeedKind(*kind) || !data)
        return std::nullopt;
    // A missing or malformed post gives nothing, the same answer as for a kind that carries none.
    return decodeNested<Post>(data->value(QStringLiteral("post")));
}

std::optional<Notification::Comment> Notification::comment() const
{
    const auto kind = notifySubject();
    if (!kind || !isFeedKind(*kind) || !data)
        return std::nullopt;
    return decodeNested<Comment>(data->value(QStringLiteral("comment")));
}

std::optional<QList<std::shared_ptr<User>>> Notification::users() const
{
    // An unknown subject is an empty optional, which also compares unequal and so leaves here.
    if (notifySubject() != PushSubject::Notify::contactsBirthdays || !data)
        return std::nullopt;
    const QVariant users = data->value(QStringLiteral("users"));
    // decodeNested would let a map through as well, so the list type is checked first.
    if (users.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    const auto boxes = decodeNested<QList<UserBox>>(users);
    if (!boxes)
        return std::nullopt;
    QList<std::shared_ptr<User>> out;
    for (const UserBox &box : *boxes)
        out.append(box.user);
    return out;
}

// Finds the person the notification is about: the commenter, the author of the post, the first
// birthday contact, the invitee or the video caller. Null means that the kind has no such person
// or that the data did not yield one.
std::shared_ptr<User> Notification::user() const
{
    using N = PushSubject::Notify;
    const auto kind = notifySubject();
    if (!kind) {
        // A new video chat is not among the Notify kinds, so it is recognised here by the other
        // enumeration.
        if (pushSubject() == PushSubject::videochatNew && data)
            if (const auto box = decodeNested<UserBox>(data->value(QStringLiteral("chat_from"))))
                return box->user;
        return nullptr;
    }
    switch (*kind) {
    case N::newCommentMyPost:
    case N::newCommentSibling:
    case N::newCommentByGrandma: {
        const auto c = comment();
        return c ? c->author : nullptr;
    }
    case N::feedPostAdded:
    case N::feedPostByGrandma: {
        const auto p = post();
        return p ? p->author : nullptr;
    }
    case N::contactsBirthdays: {
        const auto list = users();
        // The list may be there but empty, and first() must not be called on an empty list.
        return list && !list->isEmpty() ? list->first() : nullptr;
    }
    case N::contactsNewInvite: {
        if (!data)
            return nullptr;
        // toMap gives an empty map when the invite is missing or not an object, so the lookup
        // below ends in null without a check of its own.
        const QVariantMap invite = data->value(QStringLiteral("invite")).toMap();
        const auto box = decodeNested<UserBox>(invite.value(QStringLiteral("invitee")));
        return box ? box->user : nullptr;
    }
    case N::tidewellUpdate:
    case N::otMarketing:
        return nullptr;
    }
    // Reached by a value without a case above; as the switch has no default label, a compiler can
    // warn about a kind left out.
    return nullptr;
}

// Gives nothing for an unknown subject and for the two kinds without a wording here, so callers
// need a text of their own for those.
std::optional<QString> Notification::localizedText() const
{
    using N = PushSubject::Notify;
    namespace L = LocalizedString::Notification;
    const auto kind = notifySubject();
    if (!kind)
        return std::nullopt;
    // The author of the post commented on, as distinct from user(), which is the commenter for
    // these kinds. A comment on one's own post does without it.
    const auto postAuthor = [&] {
        const auto p = post();
        return nameOf(p ? p->author : nullptr);
    };
    switch (*kind) {
    case N::newCommentMyPost:
        return L::commentAdded(nameOf(user()));
    case N::newCommentSibling:
        return L::commentAdded(nameOf(user()), postAuthor());
    case N::newCommentByGrandma:
        return L::commentAddedByGrandma(nameOf(user()), postAuthor());
    case N::feedPostAdded:
    case N::feedPostByGrandma: {
        const QVariant total = data ? data->value(QStringLiteral("total_posts")) : QVariant();
        // A count beyond what a 64-bit integer holds is no count (and converting it would be undefined).
        const double number = total.toDouble();
        // JSON numbers may arrive as doubles, so 3.0 counts as 3. A value of 2.5, the string "3"
        // or a missing total is no whole number, and the text then speaks of 1 post. The bound
        // 9.2e18 lies just under the 64-bit limit of about 9.22e18.
        const bool whole =
            total.typeId() == QMetaType::LongLong || total.typeId() == QMetaType::Int
            || (total.typeId() == QMetaType::Double && std::abs(number) < 9.2e18 && number == std::trunc(number));
        return L::postAdded(nameOf(user()), whole ? total.toLongLong() : 1);
    }
    case N::contactsBirthdays:
        return L::birthday(nameOf(user()));
    case N::contactsNewInvite:
        return L::newInvitee(nameOf(user()));
    case N::tidewellUpdate:
    case N::otMarketing:
        return std::nullopt;
    }
    return std::nullopt;
}

QList<Notification> Notification::filter(const QList<Notification> &notifications,
                                         const QList<PushSubject::Notify> &whitelist)
{
    QList<Notification> out;
    for (const Notification &n : notifications) {
        const auto kind = n.notifySubject();
        // Entries with an unknown subject are dropped whatever the whitelist holds; the rest keep
        // their order, and an empty whitelist gives an empty list.
        if (kind && whitelist.contains(*kind))
            out.append(n);
    }
    return out;
}
