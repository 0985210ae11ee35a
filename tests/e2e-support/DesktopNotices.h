#pragma once

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// A session bus of the test's own, so that no desktop and no other test sees the notices. `address` stays empty
// when no dbus-daemon could be started (the test then skips).
class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus &) = delete;
    PrivateBus &operator=(const PrivateBus &) = delete;

    // A named connection to this bus, closed with it (a name reused later would otherwise find the old bus).
    QDBusConnection connect(const QString &name);

    QString address;

private:
    QProcess daemon;
    QStringList names;
};

// A stand-in for the desktop's notification service: records each notice and hands out ids.
class FakeNotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Shown {
        QString summary;
        QString body;
        QStringList actions;
        uint replaces = 0;
        bool silent = false;
    };
    QList<Shown> shown;
    QList<uint> closed;

public slots:
    uint Notify(const QString &, uint replaces, const QString &, const QString &summary, const QString &body,
                const QStringList &actions, const QVariantMap &hints, int);
    void CloseNotification(uint id) { closed << id; }
    QStringList GetCapabilities() { return capabilities; }

public:
    QStringList capabilities{QStringLiteral("actions"), QStringLiteral("body")};
};
