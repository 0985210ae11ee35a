#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <functional>

namespace Platform {

// Notices through the desktop's org.freedesktop.Notifications service, each with a "View" action, and the unread
// count on the launcher entry where the desktop shows one. Calls never block: without the service nothing is shown.
class DesktopNotifications : public QObject {
    Q_OBJECT
public:
    explicit DesktopNotifications(QDBusConnection bus = QDBusConnection::sessionBus(), QObject *parent = nullptr);

    struct Notice {
        QString title;
        QString body;
        // The label of the action that opens the notice.
        QString viewLabel;
        // A shown notice this one replaces, or 0.
        uint replaces = 0;
        bool silent = false;
    };
    // `shown` gets the notice's id, or 0 when the service did not take it. The title and body are plain text; a
    // service that reads markup in bodies gets the body escaped.
    void show(const Notice &notice, std::function<void(uint id)> shown = {});
    void close(uint id);

    // The count on the launcher entry of the program's desktop file (Configuration::desktopEntry).
    void setBadge(qint64 count);

    static const QString viewAction;

signals:
    void viewInvoked(uint id);
    void closed(uint id);

private slots:
    void onActionInvoked(uint id, const QString &action);
    void onClosed(uint id, uint reason);

private:
    void notify(const Notice &notice, std::function<void(uint id)> shown);

    QDBusConnection bus;
};

} // namespace Platform
