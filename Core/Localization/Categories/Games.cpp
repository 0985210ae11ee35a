#include "Core/Localization/Categories/Games.h"

#include "Core/Localization/Catalogue.h"

#include <span>

namespace LocalizedString {

namespace {

constexpr CatalogueEntry kGames_playTogetherInviteTitle{"Games.playTogetherInviteTitle",
                                                        "games__play_together_invite_title",
                                                        "Would you like to play a game?",
                                                        "Message to invite a companion to play a game",
                                                        "",
                                                        &Games::playTogetherInviteTitle};
constexpr CatalogueEntry kGames_accept{"Games.accept", "games__accept", "Accept", "Accept game invite", "",
                                       &Games::accept};
constexpr CatalogueEntry kGames_decline{"Games.decline", "games__decline", "Decline", "Decline game invite", "",
                                        &Games::decline};
constexpr CatalogueEntry kGames_checkers{"Games.checkers", "games__checkers", "Checkers", "Checkers name", "",
                                         &Games::checkers};
constexpr CatalogueEntry kGames_chess{"Games.chess", "games__chess", "Chess", "Chess name", "", &Games::chess};
constexpr CatalogueEntry kGames_yahtzy{"Games.yahtzy", "games__yahtzy", "Yahtzy", "Yahtzy name", "", &Games::yahtzy};
constexpr CatalogueEntry kGames_gameNotAvailable{"Games.gameNotAvailable",
                                                 "games__game_not_available",
                                                 "Game Not Available",
                                                 "Title for expired game invite alert",
                                                 "",
                                                 &Games::gameNotAvailable};
constexpr CatalogueEntry kGames_expiredInviteMsg{"Games.expiredInviteMsg",
                                                 "games__expired_invite_msg",
                                                 "This game is no longer available. It has expired or been canceled.",
                                                 "Message alerting user game invite is no longer available",
                                                 "",
                                                 &Games::expiredInviteMsg};
constexpr CatalogueEntry kGames_playGameGeneric{
    "Games.playGameGeneric", "games__play_game_generic", "Play Game", "Button title to play game", "",
    &Games::playGameGeneric};
constexpr CatalogueEntry kGames_invitationAccepted{"Games.invitationAccepted",
                                                   "games__invitation_accepted",
                                                   "Invitation Accepted",
                                                   "Message that game invitation was accepted",
                                                   "",
                                                   &Games::invitationAccepted};
constexpr CatalogueEntry kGames_invitationDeclined{"Games.invitationDeclined",
                                                   "games__invitation_declined",
                                                   "Invitation Declined",
                                                   "Message that game invitation was declined",
                                                   "",
                                                   &Games::invitationDeclined};
constexpr CatalogueEntry kGames_backToGame{
    "Games.backToGame", "games__back_to_game", "Back to Game", "Label to go back to in progress game", "",
    &Games::backToGame};
constexpr CatalogueEntry kGames_gameInvite{
    "Games.gameInvite", "games__game_invite", "Game Invite", "Title for alert notifying of game invite", "",
    &Games::gameInvite};
constexpr CatalogueEntry kGames_gameInvitation{
    "Games.gameInvitation", "games__game_invite", "Game Invitation", "Title for alert notifying of game invitation", "",
    &Games::gameInvitation};
constexpr CatalogueEntry kGames_Dashboard_Showcase_title{
    "Games.Dashboard.Showcase.title",
    "games__dashboard__showcase__title",
    "New: Lorvane Games",
    "Title for showcase view guiding users to the game dashboard feature",
    "",
    &Games::Dashboard::Showcase::title};
constexpr CatalogueEntry kGames_Dashboard_Showcase_subtext{
    "Games.Dashboard.Showcase.subtext",
    "games__dashboard__showcase__subtext",
    "Tap on this icon to invite and play games with family & friends!",
    "Subtext for showcase view guiding users to the game dashboard feature",
    "",
    &Games::Dashboard::Showcase::subtext};
constexpr CatalogueEntry kGames_Push_waitingMsg{"Games.Push.waitingMsg",
                                                "games__push_waiting_msg",
                                                "It's your turn! Tap this notification to play.",
                                                "Notification message for game activity",
                                                "",
                                                &Games::Push::waitingMsg};
constexpr CatalogueEntry kGames_Push_gameOverMsg{"Games.Push.gameOverMsg",
                                                 "games__push__game_over_msg",
                                                 "Game over! Tap this notification to view the results.",
                                                 "Message to view game results",
                                                 "",
                                                 &Games::Push::gameOverMsg};
constexpr CatalogueEntry kGames_Error_noNetwork{"Games.Error.noNetwork",
                                                "games__error__no_network",
                                                "Your device is offline. Connect to data or wifi to access your game.",
                                                "Error shown when trying to access multiplayer game",
                                                "",
                                                &Games::Error::noNetwork};
constexpr CatalogueEntry kGames_Error_unableOpenGames{
    "Games.Error.unableOpenGames",
    "games__error__unable_open_games",
    "Unable to open Games.",
    "Message to user that there was an error accessing the game center.",
    "",
    &Games::Error::unableOpenGames};
constexpr CatalogueEntry kGames_Push_gameWithTitle{"Games.Push.gameWithTitle",
                                                   "games__push__game_with_title",
                                                   "%@ with %@",
                                                   "Notification title for game activity",
                                                   "@@",
                                                   nullptr};
constexpr CatalogueEntry kGames_Push_declinedMsg{"Games.Push.declinedMsg",
                                                 "games__push__declined_msg",
                                                 "Game over! %@ declined to play. Tap to view.",
                                                 "Message to view game state",
                                                 "@",
                                                 nullptr};
constexpr CatalogueEntry kGames_youHaveBeenInvited{"Games.youHaveBeenInvited",
                                                   "games__you_have_been_invited",
                                                   "You have been invited to play %@",
                                                   "Title for alert notifying of game invite",
                                                   "@",
                                                   nullptr};
constexpr CatalogueEntry kGames_invitingYouToPlay{"Games.invitingYouToPlay",
                                                  "games__invite_message",
                                                  "%@ is inviting you to play a game.",
                                                  "Informing user of game invite",
                                                  "@",
                                                  nullptr};
constexpr CatalogueEntry kGames_playGame{"Games.playGame", "games__play_game", "Play %@", "Choose to play game", "@",
                                         nullptr};

constexpr const CatalogueEntry *entries[] = {
    &kGames_playTogetherInviteTitle,
    &kGames_accept,
    &kGames_decline,
    &kGames_checkers,
    &kGames_chess,
    &kGames_yahtzy,
    &kGames_gameNotAvailable,
    &kGames_expiredInviteMsg,
    &kGames_playGameGeneric,
    &kGames_invitationAccepted,
    &kGames_invitationDeclined,
    &kGames_backToGame,
    &kGames_gameInvite,
    &kGames_gameInvitation,
    &kGames_Dashboard_Showcase_title,
    &kGames_Dashboard_Showcase_subtext,
    &kGames_Push_waitingMsg,
    &kGames_Push_gameOverMsg,
    &kGames_Error_noNetwork,
    &kGames_Error_unableOpenGames,
    &kGames_Push_gameWithTitle,
    &kGames_Push_declinedMsg,
    &kGames_youHaveBeenInvited,
    &kGames_invitingYouToPlay,
    &kGames_playGame,
};

} // namespace

LOCALIZED_STRING_ENTRY(Games::playTogetherInviteTitle, kGames_playTogetherInviteTitle)
LOCALIZED_STRING_ENTRY(Games::accept, kGames_accept)
LOCALIZED_STRING_ENTRY(Games::decline, kGames_decline)
LOCALIZED_STRING_ENTRY(Games::checkers, kGames_checkers)
LOCALIZED_STRING_ENTRY(Games::chess, kGames_chess)
LOCALIZED_STRING_ENTRY(Games::yahtzy, kGames_yahtzy)
LOCALIZED_STRING_ENTRY(Games::gameNotAvailable, kGames_gameNotAvailable)
LOCALIZED_STRING_ENTRY(Games::expiredInviteMsg, kGames_expiredInviteMsg)
LOCALIZED_STRING_ENTRY(Games::playGameGeneric, kGames_playGameGeneric)
LOCALIZED_STRING_ENTRY(Games::invitationAccepted, kGames_invitationAccepted)
LOCALIZED_STRING_ENTRY(Games::invitationDeclined, kGames_invitationDeclined)
LOCALIZED_STRING_ENTRY(Games::backToGame, kGames_backToGame)
LOCALIZED_STRING_ENTRY(Games::gameInvite, kGames_gameInvite)
LOCALIZED_STRING_ENTRY(Games::gameInvitation, kGames_gameInvitation)
LOCALIZED_STRING_ENTRY(Games::Dashboard::Showcase::title, kGames_Dashboard_Showcase_title)
LOCALIZED_STRING_ENTRY(Games::Dashboard::Showcase::subtext, kGames_Dashboard_Showcase_subtext)
LOCALIZED_STRING_ENTRY(Games::Push::waitingMsg, kGames_Push_waitingMsg)
LOCALIZED_STRING_ENTRY(Games::Push::gameOverMsg, kGames_Push_gameOverMsg)
LOCALIZED_STRING_ENTRY(Games::Error::noNetwork, kGames_Error_noNetwork)
LOCALIZED_STRING_ENTRY(Games::Error::unableOpenGames, kGames_Error_unableOpenGames)

QString Games::Push::gameWithTitle(const QString &game, const QString &firstname)
{
    return Catalogue::format(kGames_Push_gameWithTitle, {game, firstname});
}

QString Games::Push::declinedMsg(const QString &name)
{
    return Catalogue::format(kGames_Push_declinedMsg, {name});
}

QString Games::youHaveBeenInvited(const QString &game)
{
    return Catalogue::format(kGames_youHaveBeenInvited, {game});
}

QString Games::invitingYouToPlay(const QString &name)
{
    return Catalogue::format(kGames_invitingYouToPlay, {name});
}

QString Games::playGame(const QString &game)
{
    return Catalogue::format(kGames_playGame, {game});
}

QString Games::localizedGame(const QString &game)
{
    const QString identifier = game.toLower();
    if (identifier == QLatin1String("checkers"))
        return checkers();
    if (identifier == QLatin1String("chess"))
        return chess();
    if (identifier == QLatin1String("yahtzy"))
        return yahtzy();
    return identifier;
}

namespace Catalogue {

std::span<const CatalogueEntry *const> gamesEntries()
{
    return entries;
}

} // namespace Catalogue

} // namespace LocalizedString
