/*
 * Gives each settings test its own E2EBackend, a stored login and a bare host window, at the font
 * scale that is the test's parameter. The static finders search the windows that exist at the
 * moment of the call, so test bodies and free helper functions can both use them. They return raw
 * pointers, null when nothing matches, so a screen has to be looked up again once it may have
 * closed. TearDown hides the windows and settles while the backend still exists.
 */
#pragma once

#include "Core/API/Context/APIEnvironment.h"
#include "Core/Module/Keychain/Keychain.h"
#include "Platform/UI/UIAlertController.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UITableView.h"
#include "Platform/UI/UIView.h"
#include "Platform/UI/UIWindow.h"
#include "Talvik/Settings/SettingsStoryboard.h"
#include "Talvik/Settings/SettingsTableViewController.h"
#include "tests/e2e-support/E2EBackend.h"
#include "tests/support/Banners.h"
#include "tests/support/NoAccount.h"
#include "tests/support/Screenshots.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <QTest>

// The settings flow against the local backend, logged in as the demo relative, at a font scale.
class SettingsEndToEnd : public ::testing::TestWithParam<double> {
public:
    // The settings flow shown now, if any.
    static SettingsNavigationController *flow()
    {
        // Follows the chain of presented controllers from each visible window's root, so the flow
        // is found whether it is the root itself or presented over something. One that is already
        // being dismissed counts as gone.
        for (const auto &shown : UIApplication::shared().windows()) {
            if (shown->isHidden())
                continue;
            for (auto at = shown->rootViewController(); at; at = at->presentedViewController())
                if (auto *navigation = dynamic_cast<SettingsNavigationController *>(at.get());
                    navigation && !navigation->isBeingDismissed())
                    return navigation;
        }
        return nullptr;
    }
    static SettingsTableViewController *screen()
    {
        auto *navigation = flow();
        // The settings screen is the bottom of the stack, so it is still found while another page
        // is pushed over it.
        return navigation ? dynamic_cast<SettingsTableViewController *>(navigation->viewControllers().front().get())
                          : nullptr;
    }
    // The screen on top of the settings flow, when it is a T.
    template <class T>
    static T *top()
    {
        auto *navigation = flow();
        return navigation ? dynamic_cast<T *>(navigation->topViewController().get()) : nullptr;
    }
    static UIAlertController *shownAlert()
    {
        // Unlike flow(), this search does not skip hidden windows.
        for (const auto &shown : UIApplication::shared().windows())
            for (auto at = shown->rootViewController(); at; at = at->presentedViewController())
                if (auto *alert = dynamic_cast<UIAlertController *>(at.get()); alert && !alert->isBeingDismissed())
                    return alert;
        return nullptr;
    }

protected:
    void SetUp() override
    {
        UIViewAnimation::setAnimationsEnabled(false);
        UIScreen::main().resize(TestScreenshots::screenSize());
        // Set before any view is built, so that everything the test opens is laid out at this
        // scale.
        UIFont::setFontScale(GetParam());
        forgetTheAccount();
        backend = std::make_unique<E2EBackend>();
        ASSERT_TRUE(backend->isRunning()) << qPrintable(backend->error());
        ASSERT_TRUE(backend->storeLogin());
        backend->logInApp();
        host = std::make_shared<UIWindow>();
        host->setRootViewController(std::make_shared<UIViewController>());
        host->makeKeyAndVisible();
    }
    void TearDown() override
    {
        // Settings may be shown in a window other than host, so every other window is hidden as
        // well.
        for (const auto &shown : UIApplication::shared().windows())
            if (shown != host)
                shown->setHidden(true);
        // A fatal failure in SetUp skips the test body but still runs TearDown, so host can be
        // null here.
        if (host)
            host->setHidden(true);
        host.reset();
        TestBanners::drop();
        settle();
        backend.reset();
        // The scale outlives the fixture; without this, later tests would inherit it.
        UIFont::setFontScale(1.0);
    }

    QString shot(const QString &name) const
    {
        // One decimal of the scale keeps the two runs' pictures apart: "billing" at 2.0 becomes
        // "settings-billing-2.0".
        return QStringLiteral("settings-%1-%2").arg(name).arg(GetParam(), 0, 'f', 1);
    }

    std::unique_ptr<E2EBackend> backend;
    std::shared_ptr<UIWindow> host;
};
