/*
 * Turns a wanted on/off state into Inhibit and UnInhibit calls that are sent without waiting.
 * `wanted` is what the program asked for, `pending` marks an unanswered Inhibit, and `held` says
 * that `cookie` is valid. The answer is checked against `wanted` when it arrives, since the state
 * may have changed meanwhile.
 */
#include "Platform/Services/ScreenSaverInhibitor.h"

#include "Platform/Foundation/Configuration.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDebug>

namespace Platform {

ScreenSaverInhibitor::ScreenSaverInhibitor(QDBusConnection bus, QString reason, QObject *parent)
    : QObject(parent)
    , bus(std::move(bus))
    , reason(std::move(reason))
{
}

ScreenSaverInhibitor::~ScreenSaverInhibitor()
{
    // The service drops a client's inhibitions when it leaves the bus; a program that stays says so itself.
    if (held)
        release(cookie);
}

namespace {

// A reference to the pointer, so that setShared can assign through it.
ScreenSaverInhibitor *&replacement()
{
    static ScreenSaverInhibitor *inhibitor = nullptr;
    return inhibitor;
}

} // namespace

ScreenSaverInhibitor &ScreenSaverInhibitor::shared()
{
    if (ScreenSaverInhibitor *inPlace = replacement())
        return *inPlace;
    // Never deleted, so its destructor does not run while the program exits.
    static auto *inhibitor = new ScreenSaverInhibitor(QDBusConnection::sessionBus());
    return *inhibitor;
}

void ScreenSaverInhibitor::setShared(ScreenSaverInhibitor *inhibitor)
{
    replacement() = inhibitor;
}

void ScreenSaverInhibitor::setIdleTimerDisabled(bool disabled)
{
    if (disabled == wanted)
        return;
    wanted = disabled;
    if (wanted) {
        // On, off and on again before the answer sends one Inhibit: the third call finds it
        // pending, and the answer finds `wanted` true and keeps the cookie.
        if (!held && !pending)
            inhibit();
        return;
    }
    if (held) {
        held = false;
        release(cookie);
    }
}

void ScreenSaverInhibitor::inhibit()
{
    if (!bus.isConnected()) {
        if (!toldNoBus)
            qInfo().noquote() << "No session bus: the screen saver is not held off";
        toldNoBus = true;
        // `wanted` stays true, so the next attempt comes only after the timer is switched off and
        // on again.
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(service), QString::fromLatin1(path),
                                                       QString::fromLatin1(interface), QStringLiteral("Inhibit"));
    const QString application =
        configuration().windowTitle.isEmpty() ? QCoreApplication::applicationName() : configuration().windowTitle;
    call << application << reason;
    pending = true;
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *done) {
        done->deleteLater();
        pending = false;
        // A reply whose type is not a uint counts as an error here too.
        QDBusPendingReply<uint> reply = *done;
        if (reply.isError()) {
            qInfo().noquote() << "The screen saver could not be held off:" << reply.error().message();
            return;
        }
        const uint given = reply.value();
        // Switched off while the call was under way: `held` was still false then, so nothing has
        // released this cookie yet.
        if (!wanted) {
            release(given);
            return;
        }
        cookie = given;
        held = true;
    });
}

void ScreenSaverInhibitor::release(uint given)
{
    if (!bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(service), QString::fromLatin1(path),
                                                       QString::fromLatin1(interface), QStringLiteral("UnInhibit"));
    call << given;
    // The answer is not waited for or looked at.
    bus.asyncCall(call);
}

} // namespace Platform
