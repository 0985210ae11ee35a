#include "Core/Localization/LocalizedString.h"
#include "Core/Module/Keychain/Keychain.h"
#include "Platform/Services/WebView.h"
#include "Platform/UI/UIApplication.h"
#include "Shared/PlatformConfig.h"
#include "Talvik/App/Delegate/AppDelegate.h"
#include "Talvik/Feed/FeedTableViewController.h"

#include <QApplication>

#include <malloc.h>

int main(int argc, char *argv[])
{
    // Two heap arenas, before any thread starts: every call starts new media threads, and with an arena for each
    // the picture buffers a call leaves behind were not given back, so the resident size grew with every call.
    mallopt(M_ARENA_MAX, 2);
    PlatformConfig::apply();
    LocalizedString::installSystemTexts();
    Platform::WebView::shareContextsFromStart();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("talvik"));
    QApplication::setOrganizationName(QStringLiteral("lorvane"));
    QStringList arguments = QApplication::arguments().mid(1);
    // Start-up measurements: quit once the feed has painted its cached posts.
    if (arguments.removeAll(QStringLiteral("--quit-at-first-feed-paint")) > 0)
        FeedTableViewController::quitAtFirstPaint = true;
    // Only this program writes the keychain items; each is read once per run.
    Keychain::keepItemsInMemory();
    auto delegate = std::make_shared<AppDelegate>();
    return UIApplication::shared().run(delegate, arguments);
}
