/*
 * Decodes lists of websites and tells which of their addresses can be opened as web pages.
 */
#include "Talvik/Response/ExternalResource/ExternalResourceResponses.h"

Website Website::decode(const Decoder &decoder)
{
    const KeyedContainer c = decoder.container();
    // The values follow the order of Website's fields.
    return {c.decode<qint64>(QStringLiteral("id")), c.decode<QString>(QStringLiteral("name")),
            c.decodeIfPresent<QString>(QStringLiteral("description")), c.decode<QUrl>(QStringLiteral("url")),
            c.decodeIfPresent<QString>(QStringLiteral("bannerKey"))};
}

bool Website::isWebPage() const
{
    // A relative address has neither scheme nor host, so it gives false.
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
           && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

ExternalResourceListResponse ExternalResourceListResponse::decode(const Decoder &decoder)
{
    // A reply without resources gives an empty list.
    return {
        decoder.container().decodeIfPresent<QList<Website>>(QStringLiteral("resources")).value_or(QList<Website>())};
}
