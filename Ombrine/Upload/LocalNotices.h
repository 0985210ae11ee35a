#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

namespace Platform {
class DesktopNotifications;
}

namespace Ombrine {

// The share program's notices on the desktop. Opening one starts the app (or brings the running one to the front),
// which takes up the share program's records at its activation and shows their uploads.
class LocalNotices : public QObject {
    Q_OBJECT
public:
    static LocalNotices &shared();
    explicit LocalNotices(Platform::DesktopNotifications *notifications, QObject *parent = nullptr);

    // A notice with the subject in its user info, delivered at once.
    void add(const QString &title, const QString &body, const QString &subject);
    // Notices on their way to the desktop or shown and not yet opened or closed.
    bool hasOpenNotices() const { return sending > 0 || !shown.isEmpty(); }

    // What opening a notice does; the default starts the app.
    std::function<void(const QString &subject)> openApp;

    // "notification.id." and a random number, as every local notice is named.
    static QString generateNotificationId();

signals:
    void added(const QString &title, const QString &body, const QString &subject);
    void noticesSettled();

private:
    void settleIfDone();

    Platform::DesktopNotifications *notifications;
    int sending = 0;
    QHash<uint, QString> shown;
};

} // namespace Ombrine
