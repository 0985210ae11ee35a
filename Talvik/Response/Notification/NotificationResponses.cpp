/*
 * Decodes the notification replies: the list with its unread count, the push preferences and the
 * contents of a single push. The last two take their member names from the reply instead of a
 * fixed set.
 */
#include "Talvik/Response/Notification/NotificationResponses.h"

namespace {
JSONObject decodeFreeForm(const KeyedContainer &c, const QString &key)
{
    // Default options, not those of the incoming decoder, so that its key handling is not applied
    // to the free-form members.
    static const DecodingOptions plain;
    const Decoder d = c.decoder(key);
    try {
        return Coding<JSONObject>::decode(Decoder(Decoder::Borrow{}, d.value(), plain));
    } catch (DecodingError &error) {
        // The object is decoded outside the container, so the key is added to the failure here.
        KeyedContainer::throwAt(key, std::move(error));
    }
}
} // namespace

NotificationListResponse NotificationListResponse::decode(const Decoder &decoder)
{
    const KeyedContainer c = decoder.container();
    return {c.decode<QList<Notification>>(QStringLiteral("notifications")),
            c.decode<qint64>(QStringLiteral("countUnread"))};
}

NotificationPreferencesResponse NotificationPreferencesResponse::decode(const Decoder &decoder)
{
    const KeyedContainer prefs = decoder.container().nestedContainer(QStringLiteral("prefs"));
    NotificationPreferencesResponse out;
    for (const QString &key : prefs.allKeys())
        out.prefs.insert(key, prefs.decode<bool>(key));
    return out;
}

PushItemResponse PushItemResponse::decode(const Decoder &decoder)
{
    const KeyedContainer c = decoder.container();
    // Called only for the failure a missing key raises; the result is dropped.
    if (!c.contains(QStringLiteral("data")))
        (void)c.decode<QJsonValue>(QStringLiteral("data"));
    return {decodeFreeForm(c, QStringLiteral("data"))};
}
