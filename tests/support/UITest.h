#pragma once

#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UIView.h"
#include "Platform/UI/UIViewController.h"
#include "Platform/UI/UIWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <QWidget>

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

// A window on the test screen with animations off, so transitions finish within the call that starts them.
class UITest : public ::testing::Test {
protected:
    void SetUp() override { UIViewAnimation::setAnimationsEnabled(false); }
    void TearDown() override
    {
        if (window)
            window->setHidden(true);
        window.reset();
        QCoreApplication::processEvents();
    }

    void show(std::shared_ptr<UIViewController> root)
    {
        window = std::make_shared<UIWindow>();
        window->setRootViewController(std::move(root));
        window->makeKeyAndVisible();
    }

    // Lets queued layout and painting run.
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    // Saves what the screen shows as <build>/screenshots/<name>.png, for a person to look at.
    static void saveScreenshot(const QString &name)
    {
        settle();
        const QString root = qEnvironmentVariable("TALVIK_TEST_BINARY_DIR", QDir::tempPath());
        const QString folder = QDir(root).filePath(QStringLiteral("screenshots"));
        QDir().mkpath(folder);
        const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
        EXPECT_TRUE(UIScreen::main().widget()->grab().save(path)) << path.toStdString();
    }

    std::shared_ptr<UIWindow> window;
    QStringList log;
};
