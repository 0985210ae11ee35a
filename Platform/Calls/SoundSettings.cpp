/*
 * Looks for a desktop's settings program on the program path and starts it detached at its sound
 * page. The search runs afresh on each call, and both available() and open() rest on it.
 */
#include "Platform/Calls/SoundSettings.h"

#include <QProcess>
#include <QStandardPaths>

namespace Platform {

QStringList SoundSettings::command()
{
    struct Known {
        const char *desktop; // as XDG_CURRENT_DESKTOP names it
        const char *program;
        const char *page;
    };
    static constexpr Known known[] = {{"GNOME", "gnome-control-center", "sound"},
                                      {"KDE", "systemsettings", "kcm_pulseaudio"}};
    const QStringList desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'));
    QStringList found;
    // The first pass takes entries named in XDG_CURRENT_DESKTOP, the second the others. Under
    // "KDE" systemsettings is tried first, and gnome-control-center only if that is not installed.
    for (const bool ofThisDesktop : {true, false})
        for (const Known &each : known) {
            if (!found.isEmpty()
                || desktops.contains(QLatin1String(each.desktop), Qt::CaseInsensitive) != ofThisDesktop)
                continue;
            const QString program = QStandardPaths::findExecutable(QString::fromLatin1(each.program));
            if (!program.isEmpty())
                found = {program, QString::fromLatin1(each.page)};
        }
    return found;
}

bool SoundSettings::available()
{
    return !command().isEmpty();
}

bool SoundSettings::open()
{
    const QStringList found = command();
    return !found.isEmpty() && QProcess::startDetached(found.first(), found.mid(1));
}

} // namespace Platform
