#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

namespace Platform {

// The application's idle timer on a desktop: while it is disabled the desktop's screen saver is held off through the
// freedesktop ScreenSaver service (Inhibit, and UnInhibit with the cookie it gave). Calls never block and nothing
// fails: without a session bus or without the service the screen saver simply keeps its own schedule.
class ScreenSaverInhibitor : public QObject {
    Q_OBJECT
public:
    static constexpr const char *service = "org.freedesktop.ScreenSaver";
    static constexpr const char *path = "/org/freedesktop/ScreenSaver";
    static constexpr const char *interface = "org.freedesktop.ScreenSaver";

    explicit ScreenSaverInhibitor(QDBusConnection bus = QDBusConnection::sessionBus(), QString reason = {},
                                  QObject *parent = nullptr);
    ~ScreenSaverInhibitor() override;

    // The one the program uses, on the session bus.
    static ScreenSaverInhibitor &shared();
    // Tests put one on a bus of their own in place (not owned); null goes back to the session bus's.
    static void setShared(ScreenSaverInhibitor *inhibitor);

    // What the desktop may show as the reason, from the program's catalogue; it applies from the next Inhibit on.
    void setReason(const QString &text) { reason = text; }

    bool isIdleTimerDisabled() const { return wanted; }
    // True holds the screen saver off, false lets it run again; repeating a value changes nothing.
    void setIdleTimerDisabled(bool disabled);

private:
    void inhibit();
    void release(uint cookie);

    QDBusConnection bus;
    QString reason;
    bool wanted = false;
    // An Inhibit call whose answer has not come yet; its cookie is given back at once if the timer was switched on
    // again meanwhile.
    bool pending = false;
    uint cookie = 0;
    bool held = false;
    bool toldNoBus = false;
};

} // namespace Platform
