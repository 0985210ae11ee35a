#pragma once

#include <QPoint>
#include <QRect>

#include <utility>
#include <vector>

class BackgroundGradableView;
class Button;
class QAbstractButton;
class QGridLayout;
class QWidget;
class StyledLabel;
class UIButton;

// The call screen's control bar: round buttons with their captions (microphone, camera, Flip Camera, End Call and
// Play Together) over a shade that darkens towards the bottom edge. Each control is as wide as its caption's longest
// word, so no word is ever broken; controls that do not fit beside each other go on to a second row.
class VideochatControls {
public:
    explicit VideochatControls(QWidget *root);

    BackgroundGradableView *bar = nullptr;
    QWidget *buttonContainer = nullptr;
    UIButton *toggleAudioButton = nullptr;
    StyledLabel *toggleAudioLabel = nullptr;
    UIButton *toggleVideoButton = nullptr;
    StyledLabel *toggleVideoLabel = nullptr;
    UIButton *flipCameraButton = nullptr;
    StyledLabel *flipCameraLabel = nullptr;
    Button *endCallButton = nullptr;
    StyledLabel *endCallLabel = nullptr;
    // Shown once both sides have a game in common.
    Button *playTogetherButton = nullptr;
    StyledLabel *playTogetherLabel = nullptr;

    // End Call's gradient: the brand's where the affiliate has one, red otherwise; the ringing screen's too.
    static void colourEndCall(Button *button);

    // The microphone's and the camera's buttons show what a tap does.
    void showAudio(bool on);
    void showVideo(bool on);
    // Flip Camera acts with two cameras or more, and is drawn disabled otherwise.
    void showFlips(bool flips);
    // The bar across the bottom of `bounds`, or just below it while hidden.
    void place(const QRect &bounds, bool hidden);
    // The controls flow again at the next placing, around one that came or went.
    void reflow() { controlsPerRow = 0; }
    // The enabled control that sits under `inRoot` when the bar is in its shown place, if any.
    QAbstractButton *controlAt(const QPoint &inRoot, int rootHeight) const;
    // The control that `widget` (a control, its words, or what lies within them) belongs to, if any.
    QAbstractButton *controlOf(const QWidget *widget) const;

private:
    void flow(int width);

    QGridLayout *controlGrid = nullptr;
    // Each call control's column, with its caption.
    std::vector<std::pair<QWidget *, StyledLabel *>> callControls;
    // Each call control's button, in the same order.
    std::vector<QAbstractButton *> controlButtons;
    // The toggles' captions, each with a hidden twin showing each text it can take, measured for its height.
    std::vector<std::pair<StyledLabel *, std::vector<StyledLabel *>>> toggleCaptions;
    int controlsPerRow = 0;
    int controlWidth = 0;
};
