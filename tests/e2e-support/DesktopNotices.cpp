/*
 * Starts a private dbus-daemon and hands out named connections to it, which are dropped before the
 * daemon is killed; a fake notification service records each notice it is sent.
 */
#include "tests/e2e-support/DesktopNotices.h"

PrivateBus::PrivateBus()
{
    daemon.start(QStringLiteral("dbus-daemon"),
                 {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (daemon.waitForStarted(3000) && daemon.waitForReadyRead(3000))
        address = QString::fromUtf8(daemon.readLine()).trimmed();
}

PrivateBus::~PrivateBus()
{
    for (const QString &name : std::as_const(names))
        QDBusConnection::disconnectFromBus(name);
    daemon.kill();
    daemon.waitForFinished(3000);
}

QDBusConnection PrivateBus::connect(const QString &name)
{
    names.append(name);
    return QDBusConnection::connectToBus(address, name);
}

uint FakeNotificationService::Notify(const QString &, uint replaces, const QString &, const QString &summary,
                                     const QString &body, const QStringList &actions, const QVariantMap &hints, int)
{
    shown.append({summary, body, actions, replaces, hints.value(QStringLiteral("suppress-sound")).toBool()});
    // A replacement keeps the id it names, a new notice takes the list's length: new, replacing 1,
    // new gives 1, 1, 3.
    return replaces ? replaces : uint(shown.size());
}
