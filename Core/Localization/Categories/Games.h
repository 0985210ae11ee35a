#pragma once

#include <QString>

// The accessors of the texts in the list (one line each, see CatalogueList.h).
#define LOCALIZED_STRING_LIST "Core/Localization/Categories/Games.def"
#include "Core/Localization/CatalogueDeclarations.h"

namespace LocalizedString::Games {

QString youHaveBeenInvited(const QString &game);
QString invitingYouToPlay(const QString &name);
// The game is shown as passed; localizedGame() gives a game's display name.
QString playGame(const QString &game);
// The display name of checkers, chess or yahtzy in any letter case; any other identifier comes back lower-cased.
QString localizedGame(const QString &game);

} // namespace LocalizedString::Games

namespace LocalizedString::Games::Push {

QString gameWithTitle(const QString &game, const QString &firstname);
QString declinedMsg(const QString &name);

} // namespace LocalizedString::Games::Push
