// The app as a person starts it, for the launch end-to-end tests: its own run loop (single instance, the wait for
// the window's first paint), logged in through an in-memory keychain whose items it keeps as the app does, aimed at
// the local backend. When it quits it prints "feed-bar-items N", the number of items on the right of the feed's bar.
// Arguments: PORT SESSION [--quit-at-first-feed-paint]
#include "Core/Module/Defaults/Defaults.h"
#include "Core/Module/Keychain/Keychain.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UITabBarController.h"
#include "Talvik/App/Delegate/AppDelegate.h"
#include "Talvik/App/Main/MainStoryboard.h"
#include "Talvik/Feed/FeedTableViewController.h"

#include "tests/support/AppRunner.h"

#include <QApplication>

#include <iostream>

namespace {

int feedBarItems(const UIViewController::Ptr &root)
{
    const auto tabs = std::dynamic_pointer_cast<UITabBarController>(root);
    const auto stack =
        tabs ? std::dynamic_pointer_cast<UINavigationController>(tabs->selectedViewController()) : nullptr;
    const auto feed = stack && !stack->viewControllers().empty()
                          ? std::dynamic_pointer_cast<FeedTableViewController>(stack->viewControllers().front())
                          : nullptr;
    return feed ? int(feed->navigationItem().rightBarButtonItems().size()) : -1;
}

} // namespace

int main(int argc, char *argv[])
{
    AppRunner runner(argc, argv);
    if (!runner.start(2))
        return 2;
    QStringList &arguments = runner.arguments;
    const QString token = arguments.takeFirst();
    Keychain::setSession(token);
    Keychain::keepItemsInMemory();
    Defaults::setHasLaunched(true);
    if (arguments.removeAll(QStringLiteral("--quit-at-first-feed-paint")) > 0)
        FeedTableViewController::quitAtFirstPaint = true;
    auto delegate = std::make_shared<AppDelegate>();
    UIViewController::Ptr root;
    delegate->makeRootViewController = [&root] {
        root = MainStoryboard::storyboard()->instantiateInitialViewController();
        return root;
    };
    QObject::connect(qApp, &QCoreApplication::aboutToQuit,
                     [&root] { std::cout << "feed-bar-items " << feedBarItems(root) << std::endl; });
    return UIApplication::shared().run(delegate, arguments);
}
