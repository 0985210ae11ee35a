#pragma once

#include "Platform/UI/UIFont.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UIView.h"
#include "Platform/UI/UIViewController.h"
#include "Platform/UI/UIWindow.h"
#include "tests/support/Screenshots.h"
#include "tests/support/Waiting.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QSize>
#include <QStringList>

#include <gtest/gtest.h>

// Writes every lifecycle callback of a screen into a shared log as "Name.callback".
class RecordingViewController : public UIViewController {
public:
    RecordingViewController(QString name, QStringList *log)
        : name(std::move(name))
        , log(log)
    {
    }

    QString name;
    QStringList *log;

protected:
    void viewDidLoad() override { log->append(name + QStringLiteral(".viewDidLoad")); }
    void viewWillAppear(bool) override { log->append(name + QStringLiteral(".viewWillAppear")); }
    void viewDidAppear(bool) override { log->append(name + QStringLiteral(".viewDidAppear")); }
    void viewWillDisappear(bool) override { log->append(name + QStringLiteral(".viewWillDisappear")); }
    void viewDidDisappear(bool) override { log->append(name + QStringLiteral(".viewDidDisappear")); }
};

// A window on the phone-sized test screen with animations off, so transitions finish within the call that starts
// them.
class UITest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UIViewAnimation::setAnimationsEnabled(false);
        UIScreen::main().resize(TestScreenshots::screenSize());
    }
    void TearDown() override
    {
        if (window)
            window->setHidden(true);
        window.reset();
        settle();
    }

    void show(std::shared_ptr<UIViewController> root)
    {
        window = std::make_shared<UIWindow>();
        window->setRootViewController(std::move(root));
        window->makeKeyAndVisible();
        // Key presses and window shortcuts go to the active window; an earlier test's own top-level widget may have
        // taken that place.
        QWidget *screen = UIScreen::main().widget();
        screen->activateWindow();
        QApplication::setActiveWindow(screen);
    }

    // Lets queued layout and painting run, and views given up on be deleted.

    // Lets the screen settle, then saves what it shows as <build>/screenshots/<name>.png.
    static void saveScreenshot(const QString &name)
    {
        settle();
        TestScreenshots::save(name);
    }

    std::shared_ptr<UIWindow> window;
    QStringList log;
};

// A UITest at the font scale its parameter gives (the screenshots are taken at 1.0 and 2.0), back at 1.0 afterwards.
class ScaledUITest : public UITest, public ::testing::WithParamInterface<double> {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        UIFont::setFontScale(GetParam());
    }
    void TearDown() override
    {
        UITest::TearDown();
        UIFont::setFontScale(1.0);
    }
};
