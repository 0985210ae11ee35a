#pragma once

#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Talvik/App/AppFeatures.h"
#include "Talvik/Games/GameModels.h"
#include "Talvik/Games/GameSubjectHandeleable.h"

#include <QList>
#include <QObject>

#include <memory>

class GameInviteViewController;

// The invitation cards, one at a time: an invitation that comes while a card, another presentation, a menu or a
// dialog is up waits until they have gone, and is dropped when it has been withdrawn, dismissed or has expired by then.
class GameInviteQueue : public QObject {
    Q_OBJECT
public:
    void offer(const GameInviteModel &invite, const std::shared_ptr<UIViewController> &over);
    // Shows the next waiting invitation when nothing is in the way.
    void showNext();

    std::shared_ptr<GameInviteViewController> shownCard() const { return shown.lock(); }
    QList<GameInviteModel> waiting() const { return pending; }

private:
    bool somethingElseIsUp(UIViewController &over) const;

    QList<GameInviteModel> pending;
    std::weak_ptr<UIViewController> presenter;
    std::weak_ptr<GameInviteViewController> shown;
    Platform::DateFormatEnvironment::Timer retry;
};

// The games feature as the shell sees it, and the game pushes' handler.
class Games : public GamesFeature, public GameSubjectHandeleable {
public:
    void openGameRoom(const QString &game, const QString &player, const QString &room) override;
    void openGameCenter() override;
    void showGameInvite(const GameInviteModel &invite, const std::shared_ptr<UIViewController> &over) override;
    void openGameInCall(const GameInCallData &data) override;
    bool isShowingGames() const override;
    void routeGamePush(const Notification &push, PushSubject subject) override { handleGamePush(push, subject); }

    GameInviteQueue &inviteQueue() { return invites; }

private:
    GameInviteQueue invites;
};
