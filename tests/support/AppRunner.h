#pragma once

// The start of a test program that runs the app itself against a loopback backend: the app's configuration and
// texts, its application object under the app's names, and its keychain in memory. The first argument is the
// backend's port; the rest are the program's own.
#include "Core/Localization/LocalizedString.h"
#include "Platform/Foundation/Keychain.h"
#include "Shared/EnvConfig.h"
#include "Shared/PlatformConfig.h"

#include <QApplication>
#include <QStringList>

#include <memory>

class AppRunner {
public:
    AppRunner(int &argc, char **argv)
        : configured(configure())
        , app(argc, argv)
    {
        QApplication::setApplicationName(QStringLiteral("talvik"));
        QApplication::setOrganizationName(QStringLiteral("lorvane"));
        arguments = QApplication::arguments().mid(1);
    }

    // False when fewer than `count` arguments (the port included) were given.
    bool start(int count)
    {
        if (arguments.size() < count)
            return false;
        EnvConfig::setLocalPortOverride(arguments.takeFirst().toInt());
        Platform::Keychain::setShared(std::make_shared<Platform::InMemoryKeychain>());
        return true;
    }

    // The program's own arguments, once start has taken the port.
    QStringList arguments;

private:
    static bool configure()
    {
        PlatformConfig::apply();
        LocalizedString::installSystemTexts();
        return true;
    }

    bool configured;
    QApplication app;
};
