#pragma once

#include "Talvik/Games/GameModels.h"

#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

// Told after the games screen it opened has been closed, by whichever way.
class GameDashboardDelegate {
public:
    virtual ~GameDashboardDelegate() = default;
    virtual void handleDismiss() = 0;
};

// A page of the games web service to open.
struct DashboardGame {
    QString game;
    QUrl url;
};

// What the call screen hands to the games screen: the room, its flags ("videocall", "accepted") and whom to tell
// when the screen closes, held weakly.
struct GameInCallData {
    Room room;
    QStringList extra;
    std::weak_ptr<GameDashboardDelegate> delegate;
};

// The play links of the games web service: the base's scheme, host and port, the path /play/<game> and the query
// room, player and, during a call, videocall=true. The base's own path and query are dropped.
namespace GameURLUtil {

// A game identifier that may become a path segment: lower-case letters, digits, "_" and "-".
bool isValidGame(const QString &game);

// None when the games base address does not parse, or the game identifier is not one.
std::optional<QUrl> createURL(const QString &game, const QString &player, const QString &roomKey,
                              bool inVideocall = false);
std::optional<QUrl> createURL(const GameInviteModel &gameInvite, bool inVideocall = false);
std::optional<QUrl> createURL(const Room &room, bool inVideocall = false);

// The dashboard: the base with its path replaced by /dashboard and its query kept.
std::optional<QUrl> dashboardURL();

} // namespace GameURLUtil
