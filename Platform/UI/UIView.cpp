#include "Platform/UI/UIView.h"

#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Platform/Foundation/FirstPaint.h"

#include "Platform/UI/UILayer.h"

#include <QCoreApplication>
#include <QEasingCurve>
#include <QLabel>
#include <QPalette>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>

namespace {

bool animationsEnabled = true;
const char *const alphaProperty = "uiAlpha";

QEasingCurve curveFor(UIViewAnimationOptions options)
{
    if (options.testFlag(UIViewAnimationOption::curveLinear))
        return QEasingCurve::Linear;
    if (options.testFlag(UIViewAnimationOption::curveEaseIn))
        return QEasingCurve::InQuad;
    if (options.testFlag(UIViewAnimationOption::curveEaseOut))
        return QEasingCurve::OutQuad;
    return QEasingCurve::InOutQuad;
}

QVariant currentValue(QObject *object, const QByteArray &property)
{
    if (property == alphaProperty)
        return UIViewExt::alpha(static_cast<QWidget *>(object));
    return object->property(property.constData());
}

void applyValue(QObject *object, const QByteArray &property, const QVariant &value)
{
    if (property == alphaProperty)
        UIViewExt::setAlpha(static_cast<QWidget *>(object), value.toDouble());
    else
        object->setProperty(property.constData(), value);
}

// The object an animation belongs to, so that it stops when that object goes: the nearest widget that holds every
// animated view, or the single animated object; the application when nothing is animated.
QObject *animationOwner(const std::vector<UIAnimator::Change> &changes)
{
    if (changes.empty())
        return QCoreApplication::instance();
    QObject *first = changes.front().object;
    auto *common = qobject_cast<QWidget *>(first);
    for (const auto &change : changes) {
        if (change.object == first)
            continue;
        auto *widget = qobject_cast<QWidget *>(change.object);
        if (!widget || !common)
            return first;
        while (common && common != widget && !common->isAncestorOf(widget))
            common = common->parentWidget();
    }
    return common ? common : first;
}

// Calls an animation's completion once: with true at its end, or with false on a later turn of the event loop when
// the animation went before its end because what it animates went (nothing is half destroyed by then).
// Counts an animation from its start until its completion has run (main thread only).
int animationsUnfinished = 0;
struct Unfinished {
    Unfinished() { ++animationsUnfinished; }
    ~Unfinished() { --animationsUnfinished; }
    Unfinished(const Unfinished &) = delete;
    Unfinished &operator=(const Unfinished &) = delete;
};

struct Ending {
    std::function<void(bool)> completion;
    bool ran = false;
    std::unique_ptr<Unfinished> unfinished = std::make_unique<Unfinished>();

    void finish()
    {
        ran = true;
        if (completion)
            std::exchange(completion, nullptr)(true);
        unfinished.reset();
    }
    ~Ending()
    {
        if (ran || !completion || QCoreApplication::closingDown() || !QCoreApplication::instance())
            return;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [stopped = std::move(completion), unfinished = std::shared_ptr<Unfinished>(std::move(unfinished))]() {
                stopped(false);
            },
            Qt::QueuedConnection);
    }
};

// One animation under way: its tracks, moved frame by frame on the app's clock, so that a test that pins the clock
// and moves it on sees the animation exactly where that time puts it, and the running app paints it smoothly. A
// QObject in the object it belongs to: it goes with it, and its completion then gets false.
class AnimationRun : public QObject {
public:
    AnimationRun(QObject *owner, const std::vector<UIAnimator::Change> &changes, std::function<void(bool)> completion,
                 double seconds, QEasingCurve curve)
        : QObject(owner)
        , duration(qint64(seconds * 1000))
        , curve(std::move(curve))
    {
        setObjectName(QStringLiteral("UIViewAnimation"));
        for (const auto &change : changes)
            tracks.push_back({change.object, change.property, {}, change.target});
        ending->completion = std::move(completion);
    }
    ~AnimationRun() override { std::erase(running, this); }

    void startAfter(double delay)
    {
        if (delay <= 0) {
            begin();
            return;
        }
        plannedStart = Platform::DateFormatEnvironment::monotonic() + milliseconds(qint64(delay * 1000));
        timer =
            Platform::DateFormatEnvironment::singleShot(milliseconds(qint64(delay * 1000)), this, [this] { begin(); });
    }

    // An animation of a property takes over from the one moving it already: that one leaves the property where it
    // stands, and ends unfinished once nothing is left for it to move.
    static void takeOver(const std::vector<UIAnimator::Change> &changes, const AnimationRun *taking)
    {
        for (AnimationRun *other : std::vector<AnimationRun *>(running)) {
            if (other == taking)
                continue;
            const auto before = other->tracks.size();
            std::erase_if(other->tracks, [&changes](const Track &track) {
                return std::any_of(changes.begin(), changes.end(), [&track](const UIAnimator::Change &change) {
                    return change.object == track.object && change.property == track.property;
                });
            });
            if (other->tracks.size() == before)
                continue;
            other->interrupted = true;
            if (other->tracks.empty())
                other->stop();
        }
    }

    // Where the animation moving the property is taking it; invalid while none moves it.
    static QVariant headedFor(const QObject *object, const QByteArray &property)
    {
        for (const AnimationRun *run : running)
            for (const Track &track : run->tracks)
                if (track.object.data() == object && track.property == property)
                    return track.to;
        return {};
    }

private:
    using milliseconds = std::chrono::milliseconds;

    struct Track {
        QPointer<QObject> object;
        QByteArray property;
        QVariant from;
        QVariant to;
    };

    // Frames come about as often as the screen refreshes.
    static constexpr milliseconds frameInterval{16};

    void begin()
    {
        if (!plannedStart)
            plannedStart = Platform::DateFormatEnvironment::monotonic();
        running.push_back(this);
        std::vector<UIAnimator::Change> moved;
        for (const auto &track : tracks)
            moved.push_back({track.object, track.property, track.to});
        takeOver(moved, this);
        // The first frame on the next turn: it reads where each property starts, after whatever the caller set.
        timer = Platform::DateFormatEnvironment::singleShot(milliseconds::zero(), this, [this] { frame(); });
    }

    void frame()
    {
        const milliseconds elapsed = Platform::DateFormatEnvironment::monotonic() - *plannedStart;
        if (elapsed.count() >= duration) {
            finish();
            return;
        }
        const double t = curve.valueForProgress(std::clamp(double(elapsed.count()) / double(duration), 0.0, 1.0));
        // A value set may close what the animation belongs to, and the animation with it.
        const QPointer<AnimationRun> alive(this);
        for (std::size_t i = 0; alive && i < tracks.size(); ++i) {
            Track &track = tracks[i];
            if (!track.object)
                continue;
            if (!track.from.isValid())
                track.from = currentValue(track.object, track.property);
            if (const QVariant value = between(track.from, track.to, t); value.isValid())
                applyValue(track.object, track.property, value);
        }
        if (!alive)
            return;
        const milliseconds left = milliseconds(duration) - elapsed;
        timer = Platform::DateFormatEnvironment::singleShot(std::min(frameInterval, left), this, [this] { frame(); });
    }

    // The value a fraction `t` of the way; none for a property that only changes at the end.
    static QVariant between(const QVariant &from, const QVariant &to, double t)
    {
        const auto type = to.metaType().id();
        if (type == QMetaType::Double || type == QMetaType::Float || type == QMetaType::Int) {
            const double value = from.toDouble() + (to.toDouble() - from.toDouble()) * t;
            return type == QMetaType::Int ? QVariant(int(value)) : QVariant(value);
        }
        if (type == QMetaType::QRect) {
            const QRect a = from.toRect(), b = to.toRect();
            auto mix = [t](int x, int y) { return int(x + (y - x) * t); };
            return QRect(mix(a.x(), b.x()), mix(a.y(), b.y()), mix(a.width(), b.width()), mix(a.height(), b.height()));
        }
        if (type == QMetaType::QPoint) {
            const QPoint a = from.toPoint(), b = to.toPoint();
            return QPoint(int(a.x() + (b.x() - a.x()) * t), int(a.y() + (b.y() - a.y()) * t));
        }
        return {};
    }

    void finish()
    {
        std::erase(running, this);
        const auto ended = std::exchange(ending, nullptr);
        const bool whole = !interrupted;
        const auto moved = std::exchange(tracks, {});
        deleteLater();
        for (const auto &track : moved)
            if (track.object)
                applyValue(track.object, track.property, track.to);
        // Overtaken in part, it did not run as asked: `ended` goes with this scope and calls the completion with false.
        if (whole)
            ended->finish();
    }

    // Ends here, with the properties where they stand; the completion gets false on a later turn.
    void stop()
    {
        std::erase(running, this);
        timer.cancel();
        tracks.clear();
        ending.reset();
        deleteLater();
    }

    // The animations that have begun moving their properties and not yet ended.
    static inline std::vector<AnimationRun *> running;

    std::vector<Track> tracks;
    std::shared_ptr<Ending> ending = std::make_shared<Ending>();
    const qint64 duration;
    const QEasingCurve curve;
    std::optional<milliseconds> plannedStart;
    Platform::DateFormatEnvironment::Timer timer;
    bool interrupted = false;
};

} // namespace

void UIAnimator::setAlpha(QWidget *view, double alpha)
{
    list.push_back({view, alphaProperty, alpha});
}

void UIAnimator::setFrame(QWidget *view, const QRect &frame)
{
    list.push_back({view, "geometry", frame});
}

void UIAnimator::setProperty(QObject *object, const char *name, const QVariant &value)
{
    list.push_back({object, name, value});
}

namespace UIViewAnimation {

void setAnimationsEnabled(bool enabled)
{
    animationsEnabled = enabled;
}

bool areAnimationsEnabled()
{
    return animationsEnabled;
}

int unfinishedCount()
{
    return animationsUnfinished;
}

void animate(double duration, const std::function<void(UIAnimator &)> &animations, std::function<void(bool)> completion,
             double delay, UIViewAnimationOptions options)
{
    UIAnimator animator;
    if (animations)
        animations(animator);
    if (!animationsEnabled || (duration <= 0 && delay <= 0)) {
        // Set at once, the values are where the properties now are: an animation still moving them stops.
        AnimationRun::takeOver(animator.changes(), nullptr);
        for (const auto &change : animator.changes())
            applyValue(change.object, change.property, change.target);
        if (completion)
            completion(true);
        return;
    }
    auto *run = new AnimationRun(animationOwner(animator.changes()), animator.changes(), std::move(completion),
                                 std::max(duration, 0.0), curveFor(options));
    run->startAfter(std::max(delay, 0.0));
}

QVariant target(const QObject *object, const char *property)
{
    return AnimationRun::headedFor(object, property);
}

void transition(QWidget *view, double duration, UIViewAnimationOptions options, const std::function<void()> &changes,
                std::function<void(bool)> completion)
{
    // Before the program's window first paints there is no old look to fade from.
    if (!animationsEnabled || duration <= 0 || !view || !view->isVisible() || Platform::FirstPaint::isHeld()) {
        if (changes)
            changes();
        if (completion)
            completion(true);
        return;
    }
    // The old look stays on top as a picture and fades away over the new one.
    auto *snapshot = new QLabel(view);
    snapshot->setPixmap(view->grab());
    snapshot->setGeometry(view->rect());
    snapshot->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (changes)
        changes();
    snapshot->show();
    snapshot->raise();
    QPointer<QLabel> guard(snapshot);
    animate(
        duration, [snapshot](UIAnimator &animator) { animator.setAlpha(snapshot, 0.0); },
        [guard, completion](bool finished) {
            if (guard)
                guard->deleteLater();
            if (completion)
                completion(finished);
        },
        0, options);
}

} // namespace UIViewAnimation

namespace UIViewExt {

void placeArriving(QWidget *view, QWidget *container)
{
    view->setParent(container);
    view->setGeometry(container->rect());
    view->show();
    view->raise();
}

QWidget *makeContainerRoot(QVBoxLayout *&column)
{
    auto *root = new QWidget;
    root->setAutoFillBackground(true);
    QPalette palette = root->palette();
    palette.setColor(QPalette::Window, Qt::white);
    root->setPalette(palette);
    column = new QVBoxLayout(root);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return root;
}

double alpha(const QWidget *view)
{
    const UILayer *layer = UILayer::find(view);
    return layer ? layer->opacity() : 1.0;
}

double finalAlpha(const QWidget *view)
{
    const QVariant headed = UIViewAnimation::target(view, alphaProperty);
    return headed.isValid() ? headed.toDouble() : alpha(view);
}

void setAlpha(QWidget *view, double alpha)
{
    if (!view || (alpha >= 1.0 && !UILayer::find(view)))
        return;
    UILayer::of(view)->setOpacity(alpha);
}

void setBackgroundColor(QWidget *view, const QColor &color)
{
    view->setAutoFillBackground(true);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, color);
    view->setPalette(palette);
}

} // namespace UIViewExt
