/*
 * Queues invitations so that one card shows at a time, and opens the games screen for the rest of
 * the app. An offer joins the queue and control passes to showNext, which prunes the queue and
 * then shows a card, polls once a second or stops. A closing card leads back into showNext, so the
 * next invitation follows without a new offer. The games screen is opened by wrapping the caller's
 * data in a GamesObject and presenting it.
 */
#include "Talvik/Games/Games.h"

#include "Core/Log/Log.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UIWindow.h"
#include "Talvik/Games/GameInviteViewController.h"
#include "Talvik/Games/GamesStoryboard.h"
#include "Talvik/Games/StoreGames.h"

#include <QApplication>
#include <QPointer>

#include <algorithm>
#include <chrono>

void GameInviteQueue::offer(const GameInviteModel &invite, const std::shared_ptr<UIViewController> &over)
{
    presenter = over;
    const auto card = shown.lock();
    // Invitations are told apart by room alone: a repeat leaves the earlier entry in its place,
    // though it still renews the presenter above.
    const bool known = (card && card->game && card->game->room == invite.room)
                       || std::any_of(pending.begin(), pending.end(),
                                      [&](const GameInviteModel &waiting) { return waiting.room == invite.room; });
    if (!known)
        pending.append(invite);
    showNext();
}

bool GameInviteQueue::somethingElseIsUp(UIViewController &over) const
{
    if (over.presentedViewController())
        return true;
    // The person is busy with a menu (the share menu) or a dialog of the desktop's (saving a photo): the card would
    // come beneath it, where the first click only closes the menu or cannot reach the card at all.
    if (QApplication::activePopupWidget() || QApplication::activeModalWidget())
        return true;
    // A screen or alert in a window of its own above the app (the games screen, a push's alert).
    UIWindow *own = UIWindow::windowWithRoot(&over);
    // When the presenter has no window of its own, any visible window is in the way; otherwise
    // only one at a higher level is.
    for (const auto &window : UIApplication::shared().windows())
        if (window.get() != own && !window->isHidden() && (!own || window->windowLevel() > own->windowLevel()))
            return true;
    return false;
}

void GameInviteQueue::showNext()
{
    if (shown.lock())
        return;
    const QDateTime now = Platform::DateFormatEnvironment::now();
    // Pruned on every pass, so an invitation that expires or leaves the store during the polling
    // is dropped before it can be shown.
    pending.erase(std::remove_if(pending.begin(), pending.end(),
                                 [&](const GameInviteModel &invite) {
                                     return invite.isExpired(now) || !Store::Games::doesGameInviteExist(invite.room);
                                 }),
                  pending.end());
    const auto over = presenter.lock();
    // Without a presenter the invitations stay queued, and the next offer brings a new one.
    if (pending.isEmpty() || !over) {
        retry.cancel();
        return;
    }
    if (somethingElseIsUp(*over)) {
        // The poll itself comes through here, so a running timer is kept rather than replaced.
        if (!retry.isActive())
            retry = Platform::DateFormatEnvironment::repeating(std::chrono::seconds(1), this, [this] { showNext(); });
        return;
    }
    retry.cancel();
    const GameInviteModel next = pending.takeFirst();
    auto card = GameInviteViewController::show(next, *over);
    card->onClosed = [self = QPointer<GameInviteQueue>(this)] {
        if (!self)
            return;
        // The closing card may still be alive, and showNext returns as long as it can be locked,
        // so the reference goes first. The queued call then runs from the event loop, after this
        // callback has returned.
        self->shown.reset();
        QMetaObject::invokeMethod(self.data(), &GameInviteQueue::showNext, Qt::QueuedConnection);
    };
    shown = card;
}

void Games::openGameRoom(const QString &game, const QString &player, const QString &room)
{
    const std::optional<QUrl> url = GameURLUtil::createURL(game, player, room);
    if (!url) {
        Log::warning(QStringLiteral("A games link without a usable game or games address"));
        return;
    }
    GamesStoryboard::present(GamesObject(DashboardGame{game, *url}));
}

void Games::openGameCenter()
{
    GamesStoryboard::present(GamesObject());
}

void Games::openGameInCall(const GameInCallData &data)
{
    // The app's window comes up from behind the call's, which stays beside it.
    UIApplication::shared().bringToFront();
    GamesStoryboard::present(GamesObject(data));
}

bool Games::isShowingGames() const
{
    for (const auto &window : UIApplication::shared().windows()) {
        if (window->isHidden())
            continue;
        // The games may sit anywhere in a chain of presentations; a stack already on its way out
        // does not count.
        for (auto shown = window->rootViewController(); shown; shown = shown->presentedViewController())
            if (std::dynamic_pointer_cast<GamesNavigationController>(shown) && !shown->isBeingDismissed())
                return true;
    }
    return false;
}

void Games::showGameInvite(const GameInviteModel &invite, const std::shared_ptr<UIViewController> &over)
{
    if (over)
        invites.offer(invite, over);
}
