#include "Core/Module/Notification/Notifiable.h"
#include "Core/Module/Notification/NotificationName.h"
#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Talvik/Games/GameInviteViewController.h"
#include "Talvik/Games/GameNotificationNames.h"
#include "Talvik/Games/Games.h"
#include "Talvik/Games/StoreGames.h"
#include "Talvik/UI/Button/Button.h"
#include "tests/support/LoggedEvents.h"
#include "tests/support/UITest.h"

#include <QLabel>

using namespace std::chrono_literals;

namespace {

GameInviteModel invite(const QString &room, const QString &name = QStringLiteral("Ingrid"),
                       std::optional<QDateTime> expires = std::nullopt)
{
    return GameInviteModel{"chess", room, "2", expires, GameParticipant{name, "m1", std::nullopt}};
}

// A screen standing in for the tab bar, with invitations offered to it through the queue.
class GameInviteTest : public ScaledUITest {
protected:
    void SetUp() override
    {
        ScaledUITest::SetUp();
        (void)Store::current().removeAllObjects();
        Store::Games::clearMemory();
        Platform::DateFormatEnvironment::setNow(QDateTime::fromSecsSinceEpoch(1765700000, QTimeZone::utc()));
        tabs = std::make_shared<UIViewController>();
        show(tabs);
    }
    void TearDown() override
    {
        if (auto card = queue.shownCard())
            card->dismiss(false);
        settle();
        Platform::DateFormatEnvironment::setNow(std::nullopt);
        ScaledUITest::TearDown();
    }

    void offer(const GameInviteModel &model)
    {
        Store::Games::insertGameInvite(model);
        queue.offer(model, tabs);
        settle();
    }
    QString shownRoom() const
    {
        const auto card = queue.shownCard();
        return card && card->game && tabs->presentedViewController() == card ? card->game->room : QString();
    }
    void tapDismiss()
    {
        queue.shownCard()->modal->dismissButton->click();
        settle();
    }

    std::shared_ptr<UIViewController> tabs;
    GameInviteQueue queue;
};

// The card: the inviter's name in bold (a long one wraps), an inviter without a name in plain text.
TEST_P(GameInviteTest, TheCardNamesTheInviterInBold)
{
    offer(invite("r1", "Maximiliane-Josephine <b>von</b> Hohenzollern-Sigmaringen"));
    const auto card = queue.shownCard();
    ASSERT_TRUE(card && card->modal);
    QLabel *label = card->modal->infoLabel;
    EXPECT_EQ(label->textFormat(), Qt::RichText);
    EXPECT_TRUE(label->text().contains("font-weight:bold"));
    // The name is shown as written, never read as markup.
    EXPECT_TRUE(label->text().contains("&lt;b&gt;von&lt;/b&gt;"));
    EXPECT_EQ(card->modal->playGameButton->title(), "Play Game");
    EXPECT_EQ(card->modal->dismissButton->title(), "Dismiss");
    saveScreenshot(QStringLiteral("games-invitation-card-%1").arg(GetParam()));

    // A tap beside the card leaves it up.
    card->didTapBackground();
    settle();
    EXPECT_EQ(shownRoom(), "r1");
    tapDismiss();

    offer(invite("r2", QString()));
    EXPECT_EQ(queue.shownCard()->modal->infoLabel->textFormat(), Qt::PlainText);
    EXPECT_EQ(queue.shownCard()->modal->infoLabel->text(), " is inviting you to play a game.");
}

// One card at a time: a second invitation waits for the first; one withdrawn or expired meanwhile never shows.
TEST_P(GameInviteTest, InvitationsQueueOneAtATime)
{
    LoggedEvents events;
    offer(invite("r1"));
    offer(invite("r2"));
    offer(invite("r3"));
    offer(invite("r4", "Ada", Platform::DateFormatEnvironment::now().addSecs(30)));
    offer(invite("r1"));
    EXPECT_EQ(shownRoom(), "r1");
    EXPECT_EQ(queue.waiting().size(), 3);

    // Dismiss forgets the invitation and lets the next one come.
    tapDismiss();
    EXPECT_FALSE(Store::Games::doesGameInviteExist("r1"));
    EXPECT_TRUE(events.all().contains("game_invitation_dismiss"));
    EXPECT_EQ(shownRoom(), "r2");

    // r3 is withdrawn while it waits, r4 runs out: after r2 nothing is left to show.
    NotificationCenterExt::post(NotificationNameExt::gameInviteDismiss(), QStringLiteral("r3"));
    Store::Games::removeGameInvite("r3");
    Platform::DateFormatEnvironment::advance(60s);
    tapDismiss();
    EXPECT_EQ(shownRoom(), QString());
    EXPECT_TRUE(queue.waiting().isEmpty());
}

// The shown card closes on its own room's withdrawal only.
TEST_P(GameInviteTest, AWithdrawalClosesItsCard)
{
    offer(invite("r1"));
    for (const std::any &object : {std::any(QStringLiteral("r2")), std::any(42), std::any()}) {
        // Posted by name: the event itself takes only a room key.
        Platform::NotificationCenter::defaultCenter().post(NotificationNameExt::gameInviteDismiss().name, object);
        settle();
        EXPECT_EQ(shownRoom(), "r1");
    }
    NotificationCenterExt::post(NotificationNameExt::gameInviteDismiss(), QStringLiteral("r1"));
    settle();
    EXPECT_EQ(shownRoom(), QString());
    // The stored invitation is the push handling's to remove, not the card's.
    EXPECT_TRUE(Store::Games::doesGameInviteExist("r1"));
}

// An invitation that comes while another screen is presented shows once that screen has gone.
TEST_P(GameInviteTest, AnInvitationWaitsForAnotherPresentation)
{
    auto other = std::make_shared<UIViewController>();
    tabs->present(other, false);
    settle();
    offer(invite("r1"));
    EXPECT_FALSE(queue.shownCard());
    other->dismiss(false);
    settle();
    Platform::DateFormatEnvironment::advance(1s);
    settle();
    EXPECT_EQ(shownRoom(), "r1");
}

INSTANTIATE_TEST_SUITE_P(FontScales, GameInviteTest, ::testing::Values(1.0, 2.0));

} // namespace
