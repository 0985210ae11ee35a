#pragma once

#include <QString>

#include <functional>

namespace Platform {

// Which capture device a call needs.
enum class CaptureMediaType { video, audio };

enum class CaptureAuthorizationStatus { notDetermined, restricted, denied, authorized };

// Whether a call may use the camera and the microphone. A desktop asks nobody: a device is authorised when it
// opens. A machine without a camera or a microphone still takes part in calls (the call sends a generated picture
// or silence), so a missing device counts as authorised; a device that exists but cannot be opened (another
// program holds it, the user may not open it) is refused.
namespace CaptureAuthorization {

using Probe = std::function<CaptureAuthorizationStatus(CaptureMediaType)>;

// Looks at the devices now; shows nothing and waits for nobody.
CaptureAuthorizationStatus authorizationStatus(CaptureMediaType type);

// The decision, given on the main thread after the call returns (never from within it), the way a phone answers
// an access request that needs no prompt. Each request looks at the devices again.
void requestAccess(CaptureMediaType type, std::function<void(bool granted)> answer);

// The check a call's media back end installs once it can open its real sources; tests install a fixed answer.
// An empty probe goes back to the device-node check.
void setProbe(Probe probe);

// The device-node check: /dev/video* capture devices for the camera, ALSA capture nodes for the microphone (a sound
// server's socket counts as an opened microphone, since the server owns the nodes).
CaptureAuthorizationStatus deviceNodeStatus(CaptureMediaType type, const QString &devices = QStringLiteral("/dev"));

} // namespace CaptureAuthorization

} // namespace Platform
