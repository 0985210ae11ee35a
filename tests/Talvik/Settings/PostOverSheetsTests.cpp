/*
 * Walks four sheets through the same round, once for each of two ways back: open the sheet, open a
 * stored post over it, go back, then check that the sheet's earlier screen is on top and visible.
 * That makes eight rounds for each parameter of the fixture. The rounds share one account and one
 * set of windows, so each has to put its windows away before the next begins.
 */
#include "Platform/UI/UIBarButtonItem.h"
#include "Platform/UI/UINavigationController.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/App/AppFeatures.h"
#include "Talvik/App/Presentation/VisibleScreen.h"
#include "Talvik/PostDetail/PostDetailData.h"
#include "Talvik/PostDetail/PostDetailViewController.h"
#include "tests/Talvik/Settings/SettingsFixture.h"

#include <QApplication>
#include <QTest>

using namespace std::chrono_literals;

// A post opened from a notice or a link over a sheet the person has open goes onto the sheet's stack; its Back and
// Alt+Left lead back to the sheet's screen, as they lead back to the feed from a post opened there.
TEST_P(SettingsEndToEnd, APostOpenedOverASheetLeadsBackToIt)
{
    Account *account = Account::current();
    ASSERT_TRUE(account);
    // Needs at least one stored post, since first() has no answer for an empty array.
    const qint64 postID = backend->stored(QStringLiteral("posts")).first()[QStringLiteral("id")].toInteger();
    struct Case {
        const char *sheet;
        std::function<void()> open;
    };
    const AppFeatures &features = AppFeatures::shared();
    const QList<Case> cases = {
        {"settings", [&] { features.settings->openSettings(); }},
        {"person", [&] { features.contactPage->openContactPage(account->ref(), DevBackend::Demo::tabletUserId); }},
        {"usage", [&] { features.usage->openUsage(account->ref()); }},
        {"games", [&] { features.games->openGameCenter(); }},
    };
    for (const Case &c : cases)
        for (const std::string how : {"Back", "Alt+Left"}) {
            SCOPED_TRACE(std::string(c.sheet) + " " + how);
            c.open();
            UINavigationController *sheet = nullptr;
            // The stack is looked up afresh on each poll, so a sheet that is slow to appear is
            // still found.
            ASSERT_TRUE(waitUntil([&] {
                sheet = VisibleScreen::visibleStack();
                return sheet && sheet->topViewController() && sheet->topViewController()->isOnScreen();
            }));
            // Shares ownership of the stack, so the plain pointer stays valid through the going
            // back and the hiding of windows.
            const auto keep = sheet->shared_from_this();
            const UIViewController *under = sheet->topViewController().get();
            ASSERT_TRUE(features.postDetail->openPost(
                PostDetailData{postID, false, std::nullopt, std::nullopt, account->ref()}));
            // Looks only at the top of this sheet's stack; a post pushed onto another stack fails
            // here.
            auto *post = dynamic_cast<PostDetailViewController *>(sheet->topViewController().get());
            ASSERT_TRUE(post) << "on the sheet's stack";
            ASSERT_TRUE(waitUntil([&] { return post->post().has_value(); }, 10s));
            settle();
            if (how == "Back") {
                TestScreenshots::save(shot(QStringLiteral("post-over-%1").arg(c.sheet)));
                QWidget *button = post->navigationItem().leftBarButtonItem()->view();
                ASSERT_TRUE(button && button->isVisible());
                QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
            } else {
                QApplication::setActiveWindow(post->view()->window());
                // With no widget in focus, the key goes to the post's own view.
                QWidget *focused = QApplication::focusWidget();
                QTest::keyClick(focused ? focused : post->view(), Qt::Key_Left, Qt::AltModifier);
            }
            settle();
            EXPECT_EQ(sheet->topViewController().get(), under) << "back on the sheet's screen";
            // Being on top of the stack is not enough: the view must also be showing.
            EXPECT_TRUE(under->viewIfLoaded() && under->viewIfLoaded()->isVisible());
            // Leaves only the host window, so the next round does not meet this sheet again.
            for (const auto &shown : UIApplication::shared().windows())
                if (shown != host)
                    shown->setHidden(true);
            settle();
        }
}
