/*
 * Decodes the reply that lists the linked accounts and passes on the state of the Facebook link.
 * Integration::decode builds an entry and throws on a service or error text it doesn't know.
 * LinkListResponse::decode then looks through the finished list for a Facebook link with an error,
 * stores the result in Defaults and may post a notification, so decoding this reply changes state
 * outside the returned value.
 */
#include "Talvik/Response/Link/LinkResponses.h"

#include "Core/Module/Defaults/Defaults.h"
#include "Core/Module/Notification/Notifiable.h"
#include "Talvik/Settings/Integration/IntegrationNotificationNames.h"

namespace {

std::optional<IntegrationError> integrationError(const QString &text)
{
    // The position found here is cast straight to IntegrationError, so the order must match the
    // enum: "revoked" is at 2 and becomes IntegrationError(2), which is revoked.
    static const QStringList names = {QStringLiteral("expired"),     QStringLiteral("permissions"),
                                      QStringLiteral("revoked"),     QStringLiteral("deactivated"),
                                      QStringLiteral("invalidated"), QStringLiteral("corrupted"),
                                      QStringLiteral("other")};
    const qsizetype at = names.indexOf(text);
    return at < 0 ? std::nullopt : std::optional<IntegrationError>(IntegrationError(at));
}

} // namespace

Integration Integration::decode(const Decoder &decoder)
{
    const KeyedContainer c = decoder.container();
    Integration out;
    out.id = c.decode<qint64>(QStringLiteral("id"));
    out.active = c.decode<bool>(QStringLiteral("active"));
    const QString service = c.decode<QString>(QStringLiteral("service"));
    const auto known = fromRawValue<IntegrationService>(service);
    if (!known)
        KeyedContainer::throwAt(QStringLiteral("service"), DecodingError::make(DecodingError::Kind::dataCorrupted,
                                                                               QStringLiteral("Unknown service")));
    out.service = *known;
    if (const auto error = c.decodeIfPresent<QString>(QStringLiteral("error"))) {
        out.error = integrationError(*error);
        // An absent error means a link without one; an unknown text must not pass for that, so it
        // throws.
        if (!out.error)
            KeyedContainer::throwAt(QStringLiteral("error"), DecodingError::make(DecodingError::Kind::dataCorrupted,
                                                                                 QStringLiteral("Unknown link error")));
    }
    out.display = c.decodeIfPresent<QString>(QStringLiteral("display"));
    return out;
}

LinkListResponse LinkListResponse::decode(const Decoder &decoder)
{
    LinkListResponse out{decoder.container().decode<QList<Integration>>(QStringLiteral("links"))};
    const bool broken = std::any_of(out.links.cbegin(), out.links.cend(), [](const Integration &link) {
        return link.service == IntegrationService::facebook && link.error.has_value();
    });
    // The flag is written before anyone hears of the broken link, so that whoever reacts reads it already set. A
    // link mended since is told too, so that the feed takes its relink notice away.
    const bool wasBroken = Defaults::facebookHasError();
    Defaults::setFacebookHasError(broken);
    // Silent only when both are false: a link that stays broken is announced again with each
    // decoded reply.
    if (broken || wasBroken)
        NotificationCenterExt::post(NotificationNameExt::facebookError());
    Defaults::received(QStringLiteral("LinkListResponse"));
    return out;
}
