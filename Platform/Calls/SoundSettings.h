#pragma once

#include <QStringList>

namespace Platform {

// The desktop's sound settings, where the person picks their microphone, loudspeaker and camera's leave: GNOME's
// (gnome-control-center sound) or KDE Plasma's (systemsettings kcm_pulseaudio), the one of the running desktop first,
// looked for on the program path.
namespace SoundSettings {

// The program and its arguments; empty where none is installed.
QStringList command();
bool available();
// Starts it apart from the app; false when there is none or it did not start.
bool open();

} // namespace SoundSettings

} // namespace Platform
