#pragma once

#include "Talvik/Videochat/VideochatEndReason.h"

#include <QRect>

class Button;
class QWidget;
class UILabel;

// Recording the call with the other side's consent, as the call screen shows it: the Record button at the top right
// edge, the banner that waits for the other side's consent at the top, and the red marker at the top left while
// the call is recorded.
class VideochatRecordingConsent {
public:
    explicit VideochatRecordingConsent(QWidget *root);

    QWidget *recordButtonContainerView = nullptr;
    Button *startRecordingButton = nullptr;
    QWidget *waitingForConsentView = nullptr;
    UILabel *waitingForConsentLabel = nullptr;
    QWidget *recordingView = nullptr;

    // The Record button at the top right edge of `bounds`, or just above it while the control bar is hidden.
    void placeButton(const QRect &bounds, bool hidden);
    // The marker and the waiting banner at the top of `bounds`.
    void placeBanner(const QRect &bounds);
    // Below what it shows at the top of `bounds` while the bar is up (the Record button, the consent banner, the
    // recording mark), with a margin; 0 when it shows nothing there.
    int topControlsBottom(const QRect &bounds) const;
    // The Record button gives way to the waiting banner.
    void waitForConsent();
    // The waiting is over; the Record button comes back where recording is allowed.
    void stopWaiting(bool recordable);
    // What the other side's answer shows.
    void show(ArchiveStatus status);
};
