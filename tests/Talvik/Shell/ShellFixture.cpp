/*
 * Gives each shell test a fresh start: an in-memory keychain, cleared defaults, no users in
 * memory, new hooks and a local server that already answers device registration. Setup points the
 * app at that server, and teardown undoes the port and the hooks. Notifications a test asks to
 * record land in one list in posting order, and link opening can be diverted to a test object.
 */
#include "tests/Talvik/Shell/ShellFixture.h"

#include "Core/API/Context/APIDeviceContext.h"
#include "Core/Module/Defaults/Defaults.h"
#include "Core/Module/Keychain/Keychain.h"
#include "Core/Store/User/StoreUser.h"
#include "Platform/Foundation/Keychain.h"
#include "Shared/EnvConfig.h"
#include "Talvik/App/AppHooks.h"

#include <QDesktopServices>

OpenedLinks::OpenedLinks()
{
    for (const char *scheme : {"http", "https", "mailto", "tel", "message"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
}

OpenedLinks::~OpenedLinks()
{
    // Qt keeps only the bare object pointer, so each scheme taken in the constructor must be given
    // back before the object dies.
    for (const char *scheme : {"http", "https", "mailto", "tel", "message"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

void ShellTest::SetUp()
{
    EnvConfig::setLocalPortOverride(server.port());
    Platform::Keychain::setShared(std::make_shared<Platform::InMemoryKeychain>());
    Defaults::clear();
    Defaults::setHasLaunched(false);
    Store::User::clearMemory();
    AppHooks::shared() = AppHooks();
    server.on(QStringLiteral("/device/register"),
              TestServer::Reply{200, R"({"result":1000,"env":"dev","min_version":1,"support_phone":"+15550100",
                                        "support_email":"help@example.org","config":{}})"});
}

void ShellTest::TearDown()
{
    // The observers capture this, so they must go before the fixture does.
    for (const auto &token : observers)
        Platform::NotificationCenter::defaultCenter().removeObserver(token);
    EnvConfig::setLocalPortOverride(0);
    AppHooks::shared() = AppHooks();
}

void ShellTest::record(const std::vector<Platform::NotificationName> &names)
{
    for (const auto &name : names)
        observers.push_back(Platform::NotificationCenter::defaultCenter().addObserver(
            name, [this](const Platform::Notification &n) { posted << n.name.rawValue; }));
}

QByteArray ShellTest::loginReply(const QString &session)
{
    return QStringLiteral(R"({"result":1000,"session":"%1","user":{"id":7,"first_name":"Ada"}})").arg(session).toUtf8();
}
