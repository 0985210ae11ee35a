// The app as a person starts it, for the launch end-to-end tests: its own run loop (single instance, the wait for
// the window's first paint), logged in through an in-memory keychain whose items it keeps as the app does, aimed at
// the local backend. Arguments: PORT SESSION [--quit-at-first-feed-paint]
#include "Core/Module/Defaults/Defaults.h"
#include "Core/Module/Keychain/Keychain.h"
#include "Platform/Foundation/Keychain.h"
#include "Platform/UI/UIApplication.h"
#include "Shared/EnvConfig.h"
#include "Shared/PlatformConfig.h"
#include "Talvik/App/Delegate/AppDelegate.h"
#include "Talvik/Feed/FeedTableViewController.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    PlatformConfig::apply();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("talvik"));
    QApplication::setOrganizationName(QStringLiteral("lorvane"));
    QStringList arguments = QApplication::arguments().mid(1);
    if (arguments.size() < 2)
        return 2;
    EnvConfig::setLocalPortOverride(arguments.takeFirst().toInt());
    const QString token = arguments.takeFirst();
    Platform::Keychain::setShared(std::make_shared<Platform::InMemoryKeychain>());
    Keychain::setSession(token);
    Keychain::keepItemsInMemory();
    Defaults::setHasLaunched(true);
    if (arguments.removeAll(QStringLiteral("--quit-at-first-feed-paint")) > 0)
        FeedTableViewController::quitAtFirstPaint = true;
    return UIApplication::shared().run(std::make_shared<AppDelegate>(), arguments);
}
