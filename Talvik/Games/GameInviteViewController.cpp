/*
 * Builds and runs the card that invites a person to a game. show makes the card, has it listen for
 * the invitation's withdrawal and presents it; viewDidLoad then fills it with a view for that
 * invitation. The buttons act on the games screen or the store and afterwards close the card
 * through a weak delegate, while a withdrawal closes it only when the room matches. Both ways meet
 * in dismissModal, and viewDidDisappear stops the listening and reports the end once.
 */
#include "Talvik/Games/GameInviteViewController.h"

#include "Core/Localization/Categories/Games.h"
#include "Core/Localization/LocalizedString.h"
#include "Core/Module/Analytics/AnalyticsEvent.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Platform/Foundation/Guarded.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UIImageView.h"
#include "Platform/UI/UIScreen.h"
#include "Talvik/Games/GameNotificationNames.h"
#include "Talvik/Games/GamesStoryboard.h"
#include "Talvik/Games/StoreGames.h"
#include "Talvik/UI/Button/Button.h"

#include <QFontMetrics>
#include <QLabel>
#include <QRegularExpression>

#include <QVBoxLayout>
#include <algorithm>

GamesInviteView::GamesInviteView()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 24);
    column->setSpacing(16);
    backgroundImageView = new UIImageView(UIImage(), this);
    backgroundImageView->setContentMode(UIImageView::ContentMode::scaleAspectFill);
    backgroundImageView->setFixedHeight(120);
    column->addWidget(backgroundImageView);
    infoLabel = new QLabel(this);
    infoLabel->setWordWrap(true);
    infoLabel->setAlignment(Qt::AlignHCenter);
    infoLabel->setFont(UIFont::preferredFont(UIFont::TextStyle::title3));
    infoLabel->setContentsMargins(24, 0, 24, 0);
    column->addWidget(infoLabel);
    playGameButton = new Button(this);
    dismissButton = new Button(this);
    for (Button *button : {playGameButton, dismissButton}) {
        auto *row = new QHBoxLayout;
        // The column has no side margins, so that the picture reaches the card's edges; each
        // button gets its own 24 from a row.
        row->setContentsMargins(24, 0, 24, 0);
        row->addWidget(button);
        column->addLayout(row);
    }
    connect(playGameButton, &UIButton::clicked, this, &GamesInviteView::onTapPlayGame);
    connect(dismissButton, &UIButton::clicked, this, &GamesInviteView::onTapDismiss);
}

int GamesInviteView::heightForWidth(int width) const
{
    // The message wraps, so the height the card needs depends on the width it is given.
    return layout()->totalHeightForWidth(width);
}

void GamesInviteView::initialize(const GameInviteModel &invite)
{
    gameInvite = invite;
    playGameButton->setBackgroundColor(UIColor::lorvaneBlue());
    playGameButton->setStylePrimary(true);
    dismissButton->applySecondaryStyle(UIColor::lorvaneBlue());
    playGameButton->setTitle(LocalizedString::Games::playGameGeneric());
    dismissButton->setTitle(LocalizedString::dismiss());
    setInviteMessage();
    backgroundImageView->setImage(UIImage::named(QStringLiteral("game_invite_background_generic")));
}

void GamesInviteView::setInviteMessage()
{
    const QString name = gameInvite ? gameInvite->inviter.firstname : QString();
    const QString text = LocalizedString::Games::invitingYouToPlay(name);
    const qsizetype at = name.isEmpty() ? -1 : text.indexOf(name);
    // Without a name, or when the translated text does not contain it, the message is set as plain
    // text, so that no part of it is read as markup.
    if (at < 0) {
        infoLabel->setTextFormat(Qt::PlainText);
        infoLabel->setText(text);
        return;
    }
    // The name comes from a push: it is escaped, and only its first occurrence is set in bold. A word of it wider than
    // the card at a large text size is drawn smaller rather than cut.
    const int available = UIScreen::main().bounds().width() - 2 * ModalViewController::sideInset - 2 * 24 - 8;
    int size = qRound(21 * UIFont::fontScale());
    QFont bold = UIFont::systemFont(size, UIFont::Weight::bold);
    const auto widest = [&] {
        int most = 0;
        // Lines can break at spaces and hyphens, so the widest piece decides: "Anna-Maria" is
        // measured as "Anna-" and "Maria-".
        for (const QString &word : name.split(QRegularExpression(QStringLiteral("[\\s-]")), Qt::SkipEmptyParts))
            most = std::max(most, QFontMetrics(bold).horizontalAdvance(word + QLatin1Char('-')));
        return most;
    };
    while (size > 10 && widest() > available) {
        // Integer division takes off at least one pixel each round, so the loop ends: 21 becomes
        // 19, then 18, 17 and so on, down to 10 at the least.
        size = size * 19 / 20;
        bold.setPixelSize(size);
    }
    infoLabel->setTextFormat(Qt::RichText);
    // The text is cut before it is escaped, since the position was found in the unescaped text.
    // The size is filled in before the name is joined on, so a "%1" within a name stays as it is.
    infoLabel->setText(text.left(at).toHtmlEscaped()
                       + QStringLiteral("<span style=\"font-weight:bold; font-size:%1px\">").arg(size)
                       + name.toHtmlEscaped() + QStringLiteral("</span>") + text.mid(at + name.size()).toHtmlEscaped());
}

void GamesInviteView::onTapPlayGame()
{
    log(AnalyticsEvent::viewGameInvitation());
    if (gameInvite)
        GamesStoryboard::present(GamesObject(*gameInvite));
    else
        GamesStoryboard::present(GamesObject());
    if (auto shown = delegate.lock())
        shown->dismissModal();
}

void GamesInviteView::onTapDismiss()
{
    log(AnalyticsEvent::dismissGameInvitation());
    // The room key identifies the stored invitation; onTapPlayGame itself makes no such removal.
    if (gameInvite)
        Store::Games::removeGameInvite(gameInvite->room);
    if (auto shown = delegate.lock())
        shown->dismissModal();
}

std::shared_ptr<GameInviteViewController> GameInviteViewController::show(const GameInviteModel &invite,
                                                                         UIViewController &on)
{
    auto card = std::make_shared<GameInviteViewController>();
    // Must be set before presenting, as viewDidLoad adds no content without it.
    card->game = invite;
    card->isCancellable = false;
    // The card hears a withdrawal from the moment it is shown, before it has finished coming in.
    std::weak_ptr<GameInviteViewController> weak = card;
    card->registerFor(NotificationNameExt::gameInviteDismiss(), [weak](const QString &room) {
        if (auto self = weak.lock())
            self->dismissFromPush(room);
    });
    ModalViewController::prepare(*card, false);
    on.present(card, true);
    return card;
}

void GameInviteViewController::viewDidLoad()
{
    ModalViewController::viewDidLoad();
    if (!game)
        return;
    auto *view = GamesInviteView::root();
    view->gameInvite = game;
    // Needs the card to be owned by a shared_ptr, as show makes it. The view holds it weakly, so
    // the two do not keep each other alive.
    view->delegate = std::dynamic_pointer_cast<Dismissable>(shared_from_this());
    view->initialize(*game);
    modal = view;
    setContent(view);
}

void GameInviteViewController::viewDidDisappear(bool animated)
{
    ModalViewController::viewDidDisappear(animated);
    unregisterFrom(NotificationNameExt::gameInviteDismiss());
    if (!closed) {
        // Set before the callback, so that a further disappearance does not run onClosed again.
        closed = true;
        if (onClosed)
            onClosed();
    }
}

void GameInviteViewController::dismissFromPush(const QString &room)
{
    // The notification may name another invitation's room, which leaves this card up.
    if (game && room == game->room)
        dismissModal();
}

void GameInviteViewController::dismissModal()
{
    // A button and a withdrawal can both ask; the later one is ignored while the card is leaving.
    if (isBeingDismissed())
        return;
    dismiss(true);
}
