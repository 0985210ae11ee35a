// The share program as a person uses it, for the end-to-end tests: logged in through an in-memory keychain, aimed at
// the local backend, typing its caption and pressing Share by itself, and, when asked, closing its window once the
// copies are made. Opening a notice prints "open-app <subject>" instead of starting the app.
// Arguments: PORT SESSION [--caption TEXT] [--share] [--close-when-copied] FILE...
#include "Core/API/Context/APIEnvironment.h"
#include "Core/Localization/LocalizedString.h"
#include "Core/Module/Keychain/Keychain.h"
#include "Core/Store/PendingPostStore.h"
#include "Ombrine/Program/OmbrineProgram.h"
#include "Ombrine/Share/ShareViewController.h"
#include "Ombrine/Upload/LocalNotices.h"
#include "Platform/Foundation/Keychain.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UIScreen.h"
#include "Shared/EnvConfig.h"
#include "Shared/PlatformConfig.h"

#include <QApplication>
#include <QTimer>

#include <iostream>

int main(int argc, char *argv[])
{
    PlatformConfig::apply();
    LocalizedString::installSystemTexts();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ombrine"));
    QApplication::setOrganizationName(QStringLiteral("lorvane"));
    QStringList arguments = QApplication::arguments().mid(1);
    if (arguments.size() < 2)
        return 2;
    EnvConfig::setLocalPortOverride(arguments.takeFirst().toInt());
    const QString token = arguments.takeFirst();
    APIEnvironment::setSessionTokenSource([token] { return std::optional<QString>(token); });
    Platform::Keychain::setShared(std::make_shared<Platform::InMemoryKeychain>());
    Keychain::setSession(token);
    QString caption;
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--caption")); at >= 0 && at + 1 < arguments.size()) {
        caption = arguments.at(at + 1);
        arguments.remove(at, 2);
    }
    const bool share = arguments.removeAll(QStringLiteral("--share")) > 0;
    const bool closeWhenCopied = arguments.removeAll(QStringLiteral("--close-when-copied")) > 0;

    Ombrine::LocalNotices::shared().openApp = [](const QString &subject) {
        std::cout << "open-app " << subject.toStdString() << std::endl;
    };
    Ombrine::OmbrineProgram program(arguments);
    program.launch();

    bool pressed = false;
    bool closed = false;
    QTimer drive;
    QObject::connect(&drive, &QTimer::timeout, [&] {
        const auto screen = std::dynamic_pointer_cast<Ombrine::ShareViewController>(
            program.navigationController()->viewControllers().front());
        if (!pressed && screen && screen->shareModel()) {
            pressed = true;
            if (!caption.isEmpty()) {
                screen->addCaptionButtonPressed();
                screen->captionTextView()->insertText(caption);
            }
            if (share)
                screen->shareButtonPressed();
        }
        if (closeWhenCopied && pressed && !closed && PendingPostStore::ombrineAll().size() == arguments.size()) {
            closed = true;
            UIScreen::main().widget()->close();
        }
    });
    drive.start(50);
    return QApplication::exec();
}
