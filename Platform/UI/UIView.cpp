#include "Platform/UI/UIView.h"

#include "Platform/Foundation/FirstPaint.h"

#include "Platform/UI/UILayer.h"

#include <QCoreApplication>
#include <QEasingCurve>
#include <QLabel>
#include <QPalette>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWidget>

#include <memory>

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
        for (const auto &change : animator.changes())
            applyValue(change.object, change.property, change.target);
        if (completion)
            completion(true);
        return;
    }
    struct Track {
        QPointer<QObject> object;
        QByteArray property;
        QVariant from;
        QVariant to;
    };
    auto tracks = std::make_shared<std::vector<Track>>();
    for (const auto &change : animator.changes())
        tracks->push_back({change.object, change.property, {}, change.target});

    auto ending = std::make_shared<Ending>();
    ending->completion = std::move(completion);
    auto *driver = new QVariantAnimation(animationOwner(animator.changes()));
    driver->setStartValue(0.0);
    driver->setEndValue(1.0);
    driver->setDuration(int(duration * 1000));
    driver->setEasingCurve(curveFor(options));
    QObject::connect(driver, &QVariantAnimation::valueChanged, driver, [tracks](const QVariant &progress) {
        const double t = progress.toDouble();
        for (auto &track : *tracks) {
            if (!track.object)
                continue;
            if (!track.from.isValid())
                track.from = currentValue(track.object, track.property);
            QVariant value = track.to;
            const auto type = track.to.metaType().id();
            if (type == QMetaType::Double || type == QMetaType::Float || type == QMetaType::Int) {
                value = track.from.toDouble() + (track.to.toDouble() - track.from.toDouble()) * t;
                if (type == QMetaType::Int)
                    value = int(value.toDouble());
            } else if (type == QMetaType::QRect) {
                const QRect a = track.from.toRect(), b = track.to.toRect();
                auto mix = [t](int x, int y) { return int(x + (y - x) * t); };
                value =
                    QRect(mix(a.x(), b.x()), mix(a.y(), b.y()), mix(a.width(), b.width()), mix(a.height(), b.height()));
            } else if (type == QMetaType::QPoint) {
                const QPoint a = track.from.toPoint(), b = track.to.toPoint();
                value = QPoint(int(a.x() + (b.x() - a.x()) * t), int(a.y() + (b.y() - a.y()) * t));
            } else if (t < 1.0) {
                continue;
            }
            applyValue(track.object, track.property, value);
        }
    });
    QObject::connect(driver, &QVariantAnimation::finished, driver, [tracks, ending]() {
        for (auto &track : *tracks)
            if (track.object)
                applyValue(track.object, track.property, track.to);
        ending->finish();
    });
    QTimer::singleShot(int(delay * 1000), driver, [driver]() { driver->start(QAbstractAnimation::DeleteWhenStopped); });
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
