#pragma once

#include <QString>

namespace LocalizedString::Games {

QString playTogetherInviteTitle();
QString accept();
QString decline();
QString checkers();
QString chess();
QString yahtzy();
QString gameNotAvailable();
QString expiredInviteMsg();
QString playGameGeneric();
QString invitationAccepted();
QString invitationDeclined();
QString backToGame();
QString gameInvite();
QString gameInvitation();
QString youHaveBeenInvited(const QString &game);
QString invitingYouToPlay(const QString &name);
// The game is shown as passed; localizedGame() gives a game's display name.
QString playGame(const QString &game);
// The display name of checkers, chess or yahtzy in any letter case; any other identifier comes back lower-cased.
QString localizedGame(const QString &game);

} // namespace LocalizedString::Games

namespace LocalizedString::Games::Dashboard::Showcase {

QString title();
QString subtext();

} // namespace LocalizedString::Games::Dashboard::Showcase

namespace LocalizedString::Games::Push {

QString waitingMsg();
QString gameOverMsg();
QString gameWithTitle(const QString &game, const QString &firstname);
QString declinedMsg(const QString &name);

} // namespace LocalizedString::Games::Push

namespace LocalizedString::Games::Error {

QString noNetwork();
QString unableOpenGames();

} // namespace LocalizedString::Games::Error
