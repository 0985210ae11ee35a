/*
 * Defines the games texts, the functions that put game and player names into them, and the mapping
 * from a game's identifier to its display name. The formatting functions insert their arguments
 * unchanged, so a caller who wants a display name calls localizedGame() first.
 */
#include "Core/Localization/Categories/Games.h"

#include "Core/Localization/Catalogue.h"

#define LOCALIZED_STRING_LIST "Core/Localization/Categories/Games.def"
#define LOCALIZED_STRING_GROUP gamesEntries
#include "Core/Localization/CatalogueDefinitions.h"

namespace LocalizedString {

QString Games::Push::gameWithTitle(const QString &game, const QString &firstname)
{
    // The order matters: the game is the format's first argument, the first name its second.
    return Catalogue::format(gameWithTitleEntry, {game, firstname});
}

QString Games::Push::declinedMsg(const QString &name)
{
    return Catalogue::format(declinedMsgEntry, {name});
}

QString Games::youHaveBeenInvited(const QString &game)
{
    return Catalogue::format(youHaveBeenInvitedEntry, {game});
}

QString Games::invitingYouToPlay(const QString &name)
{
    return Catalogue::format(invitingYouToPlayEntry, {name});
}

QString Games::playGame(const QString &game)
{
    return Catalogue::format(playGameEntry, {game});
}

QString Games::localizedGame(const QString &game)
{
    // Lower-casing once serves both outcomes: "Chess" matches "chess" below, and an unlisted "Go"
    // is returned as "go".
    const QString identifier = game.toLower();
    if (identifier == QLatin1String("checkers"))
        return checkers();
    if (identifier == QLatin1String("chess"))
        return chess();
    if (identifier == QLatin1String("yahtzy"))
        return yahtzy();
    return identifier;
}

} // namespace LocalizedString
