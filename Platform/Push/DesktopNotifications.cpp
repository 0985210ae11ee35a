/*
 * Shows, replaces and closes desktop notices over D-Bus and publishes the unread count for the
 * launcher. A notice takes two asynchronous calls: show() asks the service what it can do, and the
 * answer leads to notify(), which sends the notice and hands the id from the second answer to the
 * caller. That id is what close(), a later replacement and the two signals refer to. The service's
 * own signals come back through the slots at the end and are passed on as viewInvoked and closed.
 */
#include "Platform/Push/DesktopNotifications.h"

#include "Platform/Foundation/Configuration.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace Platform {

namespace {
const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");
} // namespace

// The notification standard gives this key a special role: services commonly invoke it when the
// notice itself is clicked, not just a button.
const QString DesktopNotifications::viewAction = QStringLiteral("default");

DesktopNotifications::DesktopNotifications(QDBusConnection connection, QObject *parent)
    : QObject(parent)
    , bus(std::move(connection))
{
    // These connections are made by name at run time, so the slots' names and parameter types must
    // match the strings here and the signal's D-Bus types; a mismatch is not caught when
    // compiling.
    bus.connect(service, path, interface, QStringLiteral("ActionInvoked"), this, SLOT(onActionInvoked(uint, QString)));
    bus.connect(service, path, interface, QStringLiteral("NotificationClosed"), this, SLOT(onClosed(uint, uint)));
}

void DesktopNotifications::show(const Notice &notice, std::function<void(uint id)> shown)
{
    // Asked for each notice: the service that answers may change while the program runs. The answers come in the
    // order of the questions, so the notices keep theirs.
    const QDBusMessage ask =
        QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("GetCapabilities"));
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(ask), this);
    // The lambda holds its own copy of the notice, as the caller's may be gone when the answer
    // comes. It is mutable so that the callback can be moved on to notify().
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, notice, shown = std::move(shown)](QDBusPendingCallWatcher *w) mutable {
                const QDBusPendingReply<QStringList> reply = *w;
                w->deleteLater();
                // A body may carry other people's words: where the service would read markup in it, it is escaped
                // so that it shows as written.
                Notice plain = notice;
                // With "body-markup" among the capabilities, a body of "a < b" goes out as "a &lt;
                // b". An error in place of the answer still leads to notify(), with the body
                // unchanged.
                if (reply.isValid() && reply.value().contains(QStringLiteral("body-markup")))
                    plain.body = notice.body.toHtmlEscaped();
                notify(plain, std::move(shown));
            });
}

void DesktopNotifications::notify(const Notice &notice, std::function<void(uint id)> shown)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Notify"));
    QVariantMap hints;
    if (notice.silent)
        hints.insert(QStringLiteral("suppress-sound"), true);
    hints.insert(QStringLiteral("desktop-entry"), configuration().desktopEntry);
    // The order and exact types of these arguments form the call's D-Bus signature. A replaces of
    // 0 asks for a new notice, the actions are pairs of key and label, and -1 leaves the display
    // time to the service.
    call << QCoreApplication::applicationName() << notice.replaces << QString() << notice.title << notice.body
         << QStringList{viewAction, notice.viewLabel} << hints << qint32(-1);
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [shown = std::move(shown)](QDBusPendingCallWatcher *w) {
        const QDBusPendingReply<uint> reply = *w;
        w->deleteLater();
        // Ids given by the service are never 0, so 0 can stand for a failed call.
        if (shown)
            shown(reply.isValid() ? reply.value() : 0);
    });
}

void DesktopNotifications::close(uint id)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("CloseNotification"));
    call << id;
    // The answer is not awaited, so a notice that has already gone causes no error here.
    bus.asyncCall(call);
}

void DesktopNotifications::setBadge(qint64 count)
{
    QDBusMessage signal =
        QDBusMessage::createSignal(configuration().launcherEntryPath,
                                   QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"));
    QVariantMap properties;
    properties.insert(QStringLiteral("count"), count);
    // A count of 0 hides the badge: 3 sends count 3 and visible true, 0 sends count 0 and visible
    // false.
    properties.insert(QStringLiteral("count-visible"), count > 0);
    signal << QStringLiteral("application://") + configuration().desktopEntry + QStringLiteral(".desktop")
           << properties;
    // A signal has no addressee and no answer; where no launcher listens, nothing happens.
    bus.send(signal);
}

void DesktopNotifications::onActionInvoked(uint id, const QString &action)
{
    // Other action keys are ignored. The id goes on without a comparison with the notices shown
    // here, so receivers match it against the ids they were given.
    if (action == viewAction)
        emit viewInvoked(id);
}

void DesktopNotifications::onClosed(uint id, uint)
{
    emit closed(id);
}

} // namespace Platform
