#pragma once

#include <QFlags>
#include <QRect>
#include <QVariant>

#include <functional>

class QVBoxLayout;
#include <vector>

class QColor;
class QObject;
class QWidget;

// A view is a plain Qt widget: screens build their views with Qt layouts and the wrappers of this folder.
using UIView = QWidget;

// The options of a view animation. Curves map onto Qt's easing curves.
enum class UIViewAnimationOption {
    curveEaseInOut = 0x0,
    curveEaseIn = 0x1,
    curveEaseOut = 0x2,
    curveLinear = 0x4,
    transitionCrossDissolve = 0x10,
    allowUserInteraction = 0x20,
    beginFromCurrentState = 0x40,
};
Q_DECLARE_FLAGS(UIViewAnimationOptions, UIViewAnimationOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(UIViewAnimationOptions)

// Collects the property changes of one animation block; each change runs from the current value to the target.
class UIAnimator {
public:
    void setAlpha(QWidget *view, double alpha);
    void setFrame(QWidget *view, const QRect &frame);
    // Any animatable Qt property (numbers, points, sizes, rectangles, colours).
    void setProperty(QObject *object, const char *name, const QVariant &value);

    struct Change {
        QObject *object = nullptr;
        QByteArray property;
        QVariant target;
    };
    const std::vector<Change> &changes() const { return list; }

private:
    std::vector<Change> list;
};

namespace UIViewAnimation {

// Off in tests: every animation and transition then completes at once, synchronously, with finished true.
void setAnimationsEnabled(bool enabled);
bool areAnimationsEnabled();
// The animations started that have not yet called their completion, those stopped before their end included: a test
// waits for none to be left, not for a time.
int unfinishedCount();

// Runs the changes recorded by `animations` over `duration` seconds after `delay` seconds, on the app's clock, then
// calls `completion` with whether it ran to its end: false, on a later turn, when the views it animates go or when
// a newer animation took over what it moved (each takes its property over from where it stands).
void animate(double duration, const std::function<void(UIAnimator &)> &animations,
             std::function<void(bool)> completion = {}, double delay = 0, UIViewAnimationOptions options = {});

// Where the animation under way that moves `property` of `object` is taking it; invalid while none moves it.
QVariant target(const QObject *object, const char *property);

// Applies `changes` to `view` at once and cross-dissolves from a snapshot of its old look.
void transition(QWidget *view, double duration, UIViewAnimationOptions options, const std::function<void()> &changes,
                std::function<void(bool)> completion = {});

} // namespace UIViewAnimation

// The opacity of a widget, kept in a graphics effect only while it is below 1.
namespace UIViewExt {
double alpha(const QWidget *view);
void setAlpha(QWidget *view, double alpha);
// The alpha the view is headed for: where a fade under way takes it, else the alpha it has. The phone's view reads
// its alpha so while it animates.
double finalAlpha(const QWidget *view);

// Puts an arriving screen's view into `container`, filling it, above its siblings: how every container and
// presentation places the view it brings in.
void placeArriving(QWidget *view, QWidget *container);

// The root of a container controller (navigation, tab bar): opaque white like the platform's containers, so nothing
// of a window below shows through a translucent bar, with an edge-to-edge column for the bar and the content.
QWidget *makeContainerRoot(QVBoxLayout *&column);
// Fills the view's background with the colour, as a view's background colour does.
void setBackgroundColor(QWidget *view, const QColor &color);
} // namespace UIViewExt
