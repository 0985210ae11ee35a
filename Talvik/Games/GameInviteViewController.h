#pragma once

#include "Core/Module/Notification/Notifiable.h"
#include "Talvik/App/Modal/ModalViewController.h"
#include "Talvik/App/Nib/Nibbable.h"
#include "Talvik/Games/GameModels.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class Button;
class QLabel;
class UIImageView;

class Dismissable {
public:
    virtual ~Dismissable() = default;
    virtual void dismissModal() = 0;
};

// The invitation card: the inviter's message over the game picture, "Play Game" and "Dismiss".
class GamesInviteView : public QWidget, public Nibbable<GamesInviteView> {
    Q_OBJECT
public:
    GamesInviteView();

    UIImageView *backgroundImageView = nullptr;
    QLabel *infoLabel = nullptr;
    Button *playGameButton = nullptr;
    Button *dismissButton = nullptr;
    std::optional<GameInviteModel> gameInvite;
    std::weak_ptr<Dismissable> delegate;

    void initialize(const GameInviteModel &invite);
    void onTapPlayGame();
    void onTapDismiss();
    void setInviteMessage();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
};

// Shows one invitation as a modal card that only its buttons, or the invitation's withdrawal, close.
class GameInviteViewController : public ModalViewController, public Dismissable, public Notifiable {
    Q_OBJECT
public:
    std::optional<GameInviteModel> game;
    QPointer<GamesInviteView> modal;

    static std::shared_ptr<GameInviteViewController> show(const GameInviteModel &invite, UIViewController &on);

    void dismissFromPush(const QString &room);
    void dismissModal() override;

    // Called once the card has gone, whichever way.
    std::function<void()> onClosed;

protected:
    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;

private:
    bool closed = false;
};
