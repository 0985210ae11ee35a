/*
 * Builds the play and dashboard links on a configured base address, which is read anew for each
 * link. The play overloads all end in the one taking strings, so the name check and the encoding
 * happen there alone. An empty result means that no link can be made, and callers must test for
 * it.
 */
#include "Talvik/Games/GameURLUtil.h"

#include "Core/Module/Defaults/Defaults.h"

#include <QRegularExpression>
#include <QUrlQuery>

namespace {

std::optional<QUrl> base()
{
    const QUrl url(Defaults::pimbrelURLConfig(), QUrl::StrictMode);
    // A bare host name parses as a relative path without a scheme, so validity alone is not
    // enough.
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

QString queryComponent(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

} // namespace

bool GameURLUtil::isValidGame(const QString &game)
{
    // An empty name fails, and so does one with a slash or a dot, which keeps the name a single
    // path segment.
    static const QRegularExpression pattern(QStringLiteral("^[a-z0-9_-]+$"));
    return pattern.match(game).hasMatch();
}

std::optional<QUrl> GameURLUtil::createURL(const QString &game, const QString &player, const QString &roomKey,
                                           bool inVideocall)
{
    std::optional<QUrl> url = base();
    if (!url || !isValidGame(game))
        return std::nullopt;
    QString query =
        QStringLiteral("room=") + queryComponent(roomKey) + QStringLiteral("&player=") + queryComponent(player);
    if (inVideocall)
        query += QStringLiteral("&videocall=true");
    // Both values are percent-encoded by now: the room "r&1" arrives as r%261 and cannot start a
    // parameter of its own.
    url->setQuery(query, QUrl::StrictMode);
    url->setPath(QStringLiteral("/play/") + game);
    url->setFragment(QString());
    return url;
}

std::optional<QUrl> GameURLUtil::createURL(const GameInviteModel &gameInvite, bool inVideocall)
{
    return createURL(gameInvite.game, gameInvite.player, gameInvite.room, inVideocall);
}

std::optional<QUrl> GameURLUtil::createURL(const Room &room, bool inVideocall)
{
    return createURL(room.game, room.player, room.key, inVideocall);
}

std::optional<QUrl> GameURLUtil::dashboardURL()
{
    std::optional<QUrl> url = base();
    if (!url)
        return std::nullopt;
    url->setPath(QStringLiteral("/dashboard"));
    return url;
}
