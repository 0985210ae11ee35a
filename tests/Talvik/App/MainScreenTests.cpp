/*
 * Checks the main screen's tabs and the ways screens are opened and closed over them. The tab set
 * is first tested alone as a bit mask, then through a live tab bar that reacts to taps,
 * notifications and the daily-activity flag. Other tests open post details over different kinds of
 * screens, dismiss a dashboard flow, and change the branding under the paused card. The long tab
 * bar test is one sequence, each step starting from the selection and tabs the previous one left.
 */
#include "Core/API/Coding/JSONCoding.h"
#include "Core/Module/Defaults/Defaults.h"
#include "Core/Module/Keychain/Keychain.h"
#include "Core/Module/Notification/Name/TidewellNotificationName.h"
#include "Core/Module/Notification/NotificationName.h"
#include "Core/Store/User/StoreUser.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UITabBarController.h"
#include "Platform/UI/UIView.h"
#include "Platform/UI/UIWindow.h"
#include "Talvik/App/AppFeatures.h"
#include "Talvik/App/AppNotificationNames.h"
#include "Talvik/App/Delegate/AppDelegate.h"
#include "Talvik/App/Main/DashboardNavigationController.h"
#include "Talvik/App/Main/MainStoryboard.h"
#include "Talvik/App/Main/MainTabBarController.h"
#include "Talvik/App/Main/TabRootControllers.h"
#include "Talvik/Login/PausedModalViewController.h"
#include "Talvik/PostDetail/PostDetailViewController.h"
#include "Talvik/Tidewell/TidewellViewController.h"
#include "tests/support/NetworkLog.h"
#include "tests/support/ShellFixture.h"

#include <QTest>
#include <QVariantMap>

namespace {

using Screens = ShellScreenTest;

// The share tab's choice, counted.
class CountedShareChoices : public QuietFeatures {
public:
    int choices = 0;
    void openShareDecision() override { ++choices; }
};

} // namespace

TEST_F(Screens, TabSetFollowsTheDailyActivityFlag)
{
    // A raw value must name exactly one tab. 3 is two bits together, 16 lies beyond the last tab,
    // and 0 and -1 are no single bit either.
    for (int raw : {0, 3, 16, -1})
        EXPECT_EQ(MainControllers::fromRawValue(raw), std::nullopt) << raw;
    EXPECT_EQ(MainControllers::fromRawValue(8), MainControllers::Tab::tidewell);

    UITabBarController bar;
    std::vector<UIViewController::Ptr> four;
    for (int i = 0; i < 4; ++i)
        four.push_back(std::make_shared<UIViewController>());
    // The set is always built over all four controllers; the flag decides which of them it hands
    // out.
    bar.setViewControllers(four);
    for (const bool on : {false, true}) {
        Defaults::setTidewellEnabled(on);
        // Built anew in each pass, after the flag is set. The tabs are bits: 7 is the first three,
        // and the daily activity adds 8 to make 15.
        MainControllers set(bar);
        EXPECT_EQ(set.enabled, on ? 15 : 7);
        EXPECT_EQ(set.viewControllers().size(), on ? 4u : 3u);
        set.enable(MainControllers::Tab::tidewell);
        // Enabling or disabling twice must change nothing more. Plain arithmetic would fail here:
        // 15 + 8 is 23, and 7 - 8 is -1.
        set.enable(MainControllers::Tab::tidewell);
        EXPECT_EQ(set.enabled, 15);
        set.disable(MainControllers::Tab::tidewell);
        set.disable(MainControllers::Tab::tidewell);
        EXPECT_EQ(set.enabled, 7);
        EXPECT_EQ(set.controller(MainControllers::Tab::tidewell), four[3]) << "even while disabled";
        EXPECT_EQ(set.shareController(), four[1]);
    }
}

// A post opened from a push or a link goes onto the stack the person sees, or comes up in a stack of its own; a
// feature not built yet opens nothing.
TEST_F(Screens, PostDetailOpensOverWhatIsShown)
{
    // Puts the real post detail feature into the shared registry, as it is the one under test
    // here.
    AppFeatures::shared().postDetail = realFeatures().postDetail;
    const auto plain = std::make_shared<UIViewController>();
    show(plain);
    // The plain controller has no navigation stack, so the post arrives in a new one presented
    // over it.
    ASSERT_TRUE(AppFeatures::shared().postDetail->openPost(PostDetailData{7, false, std::nullopt, std::nullopt}));
    auto *held = dynamic_cast<UINavigationController *>(plain->presentedViewController().get());
    ASSERT_TRUE(held);
    auto *first = dynamic_cast<PostDetailViewController *>(held->topViewController().get());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->data->postID, 7);

    const auto stack = std::make_shared<UINavigationController>(std::make_shared<UIViewController>());
    show(stack);
    // Here a stack is already showing, so the post is pushed onto it. The comment flag and comment
    // id must reach the screen unchanged.
    ASSERT_TRUE(AppFeatures::shared().postDetail->openPost(PostDetailData{42, true, 9, std::nullopt}));
    auto *pushed = dynamic_cast<PostDetailViewController *>(stack->topViewController().get());
    ASSERT_TRUE(pushed);
    EXPECT_EQ(pushed->data->postID, 42);
    EXPECT_TRUE(pushed->data->startsNewComment);
    EXPECT_EQ(pushed->data->commentID, 9);
}

TEST_F(Screens, TabBarSwitchesOnRequestAndRereadsTheFlagWhenItAppears)
{
    // Without a session the tab bar would have a reason to present the login, which the check
    // after show() rules out.
    Keychain::setSession(QStringLiteral("session"));
    Store::User::setCurrent(JSONDecoder::apiDecoder().decode<UserPtr>(QByteArray(R"({"id":7})")).value());
    const auto share = std::make_shared<CountedShareChoices>();
    AppFeatures::shared().share = share;
    // A reference to the counter itself, so later taps are seen through it.
    const int &shareChoices = share->choices;
    auto tabs = MainStoryboard::storyboard()->instantiate<MainTabBarController>();
    NetworkLog log;
    show(tabs);
    ASSERT_EQ(tabs->viewControllers().size(), 3u);
    EXPECT_FALSE(tabs->presentedViewController()) << "a session: no login";

    // A second tap on the feed tab reloads the feed, once its first load is over.
    ASSERT_TRUE(log.waitForReplies(QStringLiteral("/feed/recent"), 1));
    server.clearRequests();
    // Tab 0 is already selected, which is what turns this tap into a reload.
    tabs->userSelect(0);
    EXPECT_TRUE(waitUntil([&] { return !server.requests(QStringLiteral("/feed/recent")).isEmpty(); }));

    // The sharing tab opens the camera-or-gallery choice and is never selected.
    tabs->userSelect(1);
    EXPECT_EQ(shareChoices, 1);
    EXPECT_EQ(tabs->selectedIndex(), 0);

    NotificationCenterExt::post(NotificationNameExt::showTab(), MainControllers::Tab::tidewell);
    EXPECT_EQ(tabs->selectedIndex(), 0) << "a hidden tab is not shown";
    NotificationCenterExt::post(NotificationNameExt::showTab(), MainControllers::Tab::contact);
    EXPECT_TRUE(dynamic_cast<ContactsNavigationController *>(tabs->selectedViewController().get()));

    Defaults::setTidewellEnabled(true);
    // The result is left unchecked because the ASSERT_EQ that follows reports the actual number of
    // tabs.
    waitUntil([&] { return tabs->viewControllers().size() == 4u; });
    ASSERT_EQ(tabs->viewControllers().size(), 4u);
    EXPECT_EQ(tabs->viewControllers()[3]->tabBarItem().title(), QStringLiteral("Tidewell"));
    // The fourth tab joins without moving the selection away from the contacts.
    EXPECT_TRUE(dynamic_cast<ContactsNavigationController *>(tabs->selectedViewController().get()));

    // A link's tablet user goes to the daily activity screen, which the tab then shows; no id clears the request.
    auto *tidewell = dynamic_cast<TidewellNavigationController *>(tabs->viewControllers()[3].get());
    ASSERT_TRUE(tidewell);
    // The screen is taken as the root of its navigation stack, the front of the list.
    auto *screen = dynamic_cast<TidewellViewController *>(tidewell->viewControllers().front().get());
    ASSERT_TRUE(screen);
    NotificationCenterExt::post(NotificationNameExt::showTabTidewell(), qint64(42));
    EXPECT_EQ(screen->requestedGrandmaId, 42);
    EXPECT_EQ(tabs->selectedViewController().get(), tidewell);
    NotificationCenterExt::post(NotificationNameExt::showTabTidewell(), std::nullopt);
    EXPECT_FALSE(screen->requestedGrandmaId);

    // A second tap on the daily-activity tab, with its screen on top, asks for the list again.
    const QString list = QStringLiteral("/connect/grandmas_list");
    const auto listsAsked = [&] { return server.requests(list).size(); };
    // The baseline is taken only when each list request so far has its reply; otherwise one still
    // under way could blur what the second tap caused.
    ASSERT_TRUE(waitUntil([&] { return listsAsked() > 0 && log.replies(list) == listsAsked(); }));
    const qsizetype asked = listsAsked();
    tabs->userSelect(3);
    EXPECT_TRUE(waitUntil([&] { return listsAsked() > asked; }));
    // Leaves the daily-activity tab before its flag is switched off, so the tab that goes is not
    // the selected one.
    NotificationCenterExt::post(NotificationNameExt::showTab(), MainControllers::Tab::contact);

    // Switched off while covered: the tab goes when the tab bar is back on screen.
    auto cover = std::make_shared<UIViewController>();
    // Full screen, so that the tab bar is really covered and has to appear again when the cover
    // goes.
    cover->setModalPresentationStyle(UIModalPresentationStyle::fullScreen);
    tabs->present(cover, false);
    Defaults::setTidewellEnabled(false);
    // Gives the change time to be noticed; the tab count must still be 4 as long as the cover is
    // up.
    settle();
    EXPECT_EQ(tabs->viewControllers().size(), 4u);
    cover->dismiss(false);
    EXPECT_TRUE(waitUntil([&] { return tabs->viewControllers().size() == 3u; }));
}

TEST_F(Screens, DashboardFlowIgnoresADismissWithNothingPresented)
{
    auto dashboard = std::make_shared<DashboardNavigationController>(std::make_shared<UIViewController>());
    show(dashboard);
    bool completed = false;
    // With nothing presented, the dismiss is swallowed whole: the dashboard stays as the window's
    // root and the completion is not called.
    dashboard->dismiss(false, [&] { completed = true; });
    EXPECT_EQ(window->rootViewController(), dashboard);
    EXPECT_TRUE(dashboard->isOnScreen());
    EXPECT_FALSE(completed);

    auto picker = std::make_shared<UIViewController>();
    dashboard->present(picker, false);
    ASSERT_EQ(dashboard->presentedViewController(), picker);
    // The same call with a picker up closes just the picker and does run the completion.
    dashboard->dismiss(false, [&] { completed = true; });
    EXPECT_TRUE(waitUntil([&] { return completed; }));
    EXPECT_FALSE(dashboard->presentedViewController());
    EXPECT_EQ(window->rootViewController(), dashboard);
}

TEST_F(Screens, ABrandingChangeLeavesThePausedCardOnTop)
{
    const auto tabs = showPausedTabs();
    auto *card = dynamic_cast<PausedModalViewController *>(tabs->presentedViewController().get());
    ASSERT_TRUE(card);
    AppDelegate delegate;
    // The delegate works on the test's own window, so the branding change reaches the screens
    // shown here.
    delegate.window = window;
    QWidget *screen = UIScreen::main().widget();
    // Asks what is actually visible rather than what is presented: the widget at the centre of the
    // screen must lie inside the card's view.
    const auto cardInFront = [&] { return card->view()->isAncestorOf(screen->childAt(screen->rect().center())); };
    // Establishes that the card is in front beforehand; without it the final check could not be
    // tied to the branding change.
    ASSERT_TRUE(cardInFront());
    delegate.affiliateChanged();
    settle();
    EXPECT_TRUE(cardInFront());
}
