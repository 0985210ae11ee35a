/*
 * Places free-standing widgets from stored edge, size and centre relations, and holds the view
 * helpers that round, fade, animate and shadow them. The constrain overloads end in one Constraint
 * handed to the view's ConstraintSet, which lives as a child object of that view. After an
 * addition, and when a referenced widget moves, resizes or is shown, the set turns its list into
 * one Axis per direction, solves both and sets the geometry. Delayed fades and shadows go through
 * MainQueue and hold their view weakly, since it may be gone by the time they run.
 */
#include "Core/Module/Layout/Layout.h"

#include "Core/Module/Layout/DropShadowable.h"
#include "Core/Queue/MainQueue.h"
#include "Platform/UI/UILayer.h"

#include <QEvent>
#include <QLayout>
#include <QPointer>
#include <QStyle>
#include <QWidget>

#include <cmath>

namespace {

// One relation, read as attribute = to.toAttribute * multiplier + constant, with the relation in
// place of the equals sign.
struct Constraint {
    NSLayoutAttribute attribute;
    NSLayoutRelation relation;
    NSLayoutAttribute toAttribute;
    QPointer<QWidget> to;
    // Tells a relation that was given no target from one whose target has since been destroyed;
    // `to` is null in both cases.
    bool hasTo = false;
    double constant = 0;
    double multiplier = 1;
};

// Leading and trailing count as left and right whatever the layout direction. Whatever is not
// listed here, notAnAttribute included, falls to the vertical axis.
bool isHorizontal(NSLayoutAttribute a)
{
    switch (a) {
    case NSLayoutAttribute::left:
    case NSLayoutAttribute::right:
    case NSLayoutAttribute::leading:
    case NSLayoutAttribute::trailing:
    case NSLayoutAttribute::width:
    case NSLayoutAttribute::centerX:
        return true;
    default:
        return false;
    }
}

// The rectangle of `item` in the coordinates of the widget that places `view`.
QRectF frameIn(const QWidget *item, const QWidget *view)
{
    // Geometry is relative to the parent, so the parent itself counts from its own origin and a
    // sibling's geometry can be used as it is.
    const QWidget *parent = view->parentWidget();
    if (item == parent)
        return QRectF(item->rect());
    if (item->parentWidget() == parent)
        return QRectF(item->geometry());
    // A widget elsewhere in the tree is brought over through global coordinates. Its origin alone
    // is mapped; the size is taken over unchanged.
    const QPoint global = item->mapToGlobal(QPoint(0, 0));
    const QPoint origin = parent ? parent->mapFromGlobal(global) : global;
    return QRectF(QPointF(origin), QSizeF(item->size()));
}

// The far edges are start plus extent, not QRect::right(), which is one less: a rectangle at 10
// that is 100 wide has its right edge at 110, so a neighbour pinned there touches it without
// overlapping.
double valueOf(const QRectF &r, NSLayoutAttribute a)
{
    switch (a) {
    case NSLayoutAttribute::left:
    case NSLayoutAttribute::leading:
        return r.left();
    case NSLayoutAttribute::right:
    case NSLayoutAttribute::trailing:
        return r.left() + r.width();
    case NSLayoutAttribute::top:
        return r.top();
    case NSLayoutAttribute::bottom:
        return r.top() + r.height();
    case NSLayoutAttribute::width:
        return r.width();
    case NSLayoutAttribute::height:
        return r.height();
    case NSLayoutAttribute::centerX:
        return r.left() + r.width() / 2;
    case NSLayoutAttribute::centerY:
        return r.top() + r.height() / 2;
    case NSLayoutAttribute::notAnAttribute:
        break;
    }
    return 0;
}

// A lower and an upper bound that an edge, size or centre keeps to.
struct Bounds {
    std::optional<double> least, most;

    // Repeated bounds keep the tightest: at least 10 and then at least 20 leaves 20, at most 100
    // and then at most 80 leaves 80.
    void add(NSLayoutRelation relation, double value)
    {
        auto &bound = relation == NSLayoutRelation::lessThanOrEqual ? most : least;
        bound =
            bound ? (relation == NSLayoutRelation::lessThanOrEqual ? std::min(*bound, value) : std::max(*bound, value))
                  : value;
    }
    // How far a value lies outside the bounds, signed; 0 inside.
    double excess(double value) const
    {
        // Subtracting the result brings a value to the nearest bound. With bounds 10 and 50, 4
        // gives -6 and 60 gives 10.
        if (least && value < *least)
            return value - *least;
        if (most && value > *most)
            return value - *most;
        return 0;
    }
};

// What the constraints say about one direction: start is left or top, end is right or bottom. The
// optionals are exact values, the Bounds hold the inequalities.
struct Axis {
    std::optional<double> start, end, size, center;
    Bounds startBounds, endBounds, sizeBounds, centerBounds;
};

// Solves one axis from the pinned edges, keeping the current extent where the constraints leave it open, then keeps
// to the bounds: a size bound resizes the item about the edge or centre it is pinned by, and an edge bound moves
// the item, or, when its other edge is pinned, moves that edge alone.
std::pair<int, int> solve(const Axis &axis, int position, int extent)
{
    double p = position, s = extent;
    // Two pinned edges decide everything, so a size or centre given besides them is not used:
    // start 10 and end 210 give position 10 and extent 200.
    if (axis.start && axis.end) {
        p = *axis.start;
        s = *axis.end - *axis.start;
    } else {
        // The size must be settled first, because an end or centre pin derives the position from
        // it: end 100 with extent 50 puts the start at 50. Start wins over end, and end over
        // centre.
        if (axis.size)
            s = *axis.size;
        if (axis.start)
            p = *axis.start;
        else if (axis.end)
            p = *axis.end - s;
        else if (axis.center)
            p = *axis.center - s / 2;
    }
    // With centre 100, size 80 and a maximum of 60, the excess is 20, so the size becomes 60 and
    // the position 70, which keeps the centre. With a pinned start the position stays and the far
    // edge gives way.
    if (const double over = axis.sizeBounds.excess(s); over != 0) {
        s -= over;
        if (axis.end && !axis.start)
            p = *axis.end - s;
        else if (axis.center && !axis.start)
            p = *axis.center - s / 2;
    }
    // Moving the start by -over while adding over to the size leaves a pinned end in place: end
    // 100, start 4 and a minimum of 10 give an excess of -6, hence start 10 and size 90.
    if (const double over = axis.startBounds.excess(p); over != 0) {
        if (axis.end)
            s += over;
        p -= over;
    }
    // Runs after the start bound and so has the last word between the two. A pinned start at 0
    // with size 120 and a maximum end of 100 shrinks to 100; without that pin the item moves by
    // -20 instead.
    if (const double over = axis.endBounds.excess(p + s); over != 0) {
        if (axis.start)
            s -= over;
        else
            p -= over;
    }
    // A centre bound moves the item and leaves its size alone.
    p -= axis.centerBounds.excess(p + s / 2);
    // Rounding happens once, at the end, so that halves from centring do not add up. Pins that
    // cross, such as start 100 and end 40, give an extent of 0 instead of a negative one.
    return {int(std::lround(p)), std::max(0, int(std::lround(s)))};
}

// Picks the slot for an inequality. The caller has already chosen the axis, so the horizontal and
// vertical names can share a case; left, leading and top take the default.
Bounds &boundsOf(Axis &axis, NSLayoutAttribute attribute)
{
    switch (attribute) {
    case NSLayoutAttribute::right:
    case NSLayoutAttribute::trailing:
    case NSLayoutAttribute::bottom:
        return axis.endBounds;
    case NSLayoutAttribute::width:
    case NSLayoutAttribute::height:
        return axis.sizeBounds;
    case NSLayoutAttribute::centerX:
    case NSLayoutAttribute::centerY:
        return axis.centerBounds;
    default:
        return axis.startBounds;
    }
}

// The relations of one view. It is a QObject so that it can filter the events of the widgets it
// refers to, and a child of the view so that it is destroyed with it.
class ConstraintSet : public QObject {
public:
    explicit ConstraintSet(QWidget *view)
        : QObject(view)
        , view(view)
    {
        // The class declares no Q_OBJECT, so this name is what lets findChild tell the set from
        // other child objects. It must match the one in of().
        setObjectName(QStringLiteral("talvikConstraints"));
    }

    // With `create` false a view without constraints yields null and gets no empty set.
    static ConstraintSet *of(QWidget *view, bool create)
    {
        auto *set = view->findChild<ConstraintSet *>(QStringLiteral("talvikConstraints"), Qt::FindDirectChildrenOnly);
        return set || !create ? set : new ConstraintSet(view);
    }

    void add(const Constraint &c)
    {
        list.push_back(c);
        // The view itself is not watched, as apply changes its geometry. Installing the same
        // filter again does not double the events, so several relations to one widget are fine.
        if (c.to && c.to != view)
            c.to->installEventFilter(this);
        apply();
    }

    void apply()
    {
        // Setting the geometry can come back here: a sibling pinned to this view moves with it,
        // and if this view is pinned to that sibling too, its move event calls apply again. The
        // flag ends that circle.
        if (applying)
            return;
        applying = true;
        Axis x, y;
        for (const auto &c : list) {
            // The target has been destroyed. The relation is skipped, not treated as a plain
            // constant.
            if (c.hasTo && !c.to)
                continue;
            double value = c.constant;
            // With a target 300 wide, a multiplier of 0.5 and a constant of -10 the value is 140.
            // The multiplier does not touch the constant, and has no effect without a target.
            if (c.to && c.toAttribute != NSLayoutAttribute::notAnAttribute)
                value += valueOf(frameIn(c.to, view), c.toAttribute) * c.multiplier;
            const bool size = c.attribute == NSLayoutAttribute::width || c.attribute == NSLayoutAttribute::height;
            if (!c.to && !size)
                continue; // an edge needs something to be pinned to
            Axis &axis = isHorizontal(c.attribute) ? x : y;
            if (c.relation != NSLayoutRelation::equal) {
                // A size bound of its own also bounds what a Qt layout may make of the view.
                if (size && !c.to) {
                    const int v = int(std::lround(value));
                    const bool width = c.attribute == NSLayoutAttribute::width;
                    if (c.relation == NSLayoutRelation::lessThanOrEqual)
                        width ? view->setMaximumWidth(v) : view->setMaximumHeight(v);
                    else
                        width ? view->setMinimumWidth(v) : view->setMinimumHeight(v);
                }
                boundsOf(axis, c.attribute).add(c.relation, value);
                continue;
            }
            // Of several equal relations for the same slot, the later one in the list replaces the
            // earlier.
            switch (c.attribute) {
            case NSLayoutAttribute::left:
            case NSLayoutAttribute::leading:
            case NSLayoutAttribute::top:
                axis.start = value;
                break;
            case NSLayoutAttribute::right:
            case NSLayoutAttribute::trailing:
            case NSLayoutAttribute::bottom:
                axis.end = value;
                break;
            case NSLayoutAttribute::width:
            case NSLayoutAttribute::height:
                axis.size = value;
                // A size of its own is also fixed on the widget, so that a Qt layout respects it.
                // One that depends on another widget changes with it and is applied through the
                // geometry below.
                if (!c.to) {
                    const int v = std::max(0, int(std::lround(value)));
                    c.attribute == NSLayoutAttribute::width ? view->setFixedWidth(v) : view->setFixedHeight(v);
                }
                break;
            case NSLayoutAttribute::centerX:
            case NSLayoutAttribute::centerY:
                axis.center = value;
                break;
            case NSLayoutAttribute::notAnAttribute:
                break;
            }
        }
        // Read after the loop, because the fixed, minimum and maximum sizes set there may already
        // have resized the view.
        const QRect g = view->geometry();
        const auto [left, width] = solve(x, g.x(), g.width());
        const auto [top, height] = solve(y, g.y(), g.height());
        view->setGeometry(left, top, width, height);
        applying = false;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Qt holds back move and resize events of a hidden widget until it is shown, hence Show as
        // well. The event is passed on, not consumed.
        if (event->type() == QEvent::Resize || event->type() == QEvent::Move || event->type() == QEvent::Show)
            apply();
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *view;
    std::vector<Constraint> list;
    bool applying = false;
};

} // namespace

void constrain(std::optional<NSLayoutAttribute> attribute, UIView *of, std::optional<NSLayoutRelation> relation,
               std::optional<NSLayoutAttribute> toAttribute, UIView *to, std::optional<double> by,
               std::optional<double> multiplier)
{
    // A null view is ignored. Both attributes fall back to top, so a caller that wants a bare
    // constant must pass notAnAttribute, as the overload without a target does.
    if (!of)
        return;
    Constraint c{attribute.value_or(NSLayoutAttribute::top),
                 relation.value_or(NSLayoutRelation::equal),
                 toAttribute.value_or(NSLayoutAttribute::top),
                 to,
                 to != nullptr,
                 by.value_or(0),
                 multiplier.value_or(1)};
    ConstraintSet::of(of, true)->add(c);
}

// Pins each attribute to the same attribute of `to`, with one offset for the whole list. The view
// is laid out again after each addition.
void constrain(const std::vector<NSLayoutAttribute> &attributes, UIView *of, UIView *to, std::optional<double> by)
{
    for (auto a : attributes)
        constrain(a, of, std::nullopt, a, to, by, std::nullopt);
}

// Without a target apply uses width and height alone; an edge or centre given here has no effect.
void constrain(std::optional<NSLayoutAttribute> attribute, UIView *of, std::optional<double> by)
{
    constrain(attribute.value_or(NSLayoutAttribute::top), of, std::nullopt, NSLayoutAttribute::notAnAttribute, nullptr,
              by, std::nullopt);
}

void constrain(const std::vector<NSLayoutAttribute> &attributes, UIView *of, std::optional<double> by)
{
    for (auto a : attributes)
        constrain(std::optional(a), of, by);
}

void constrain(const ConstraintOperation &operation)
{
    const std::optional<double> inset = operation.by;
    // The far edges take the inset with the opposite sign, so that a positive one shrinks the view
    // on both sides: by 10 inside a parent 200 wide runs from 10 to 190.
    const double negated = -operation.by.value_or(0);
    using A = NSLayoutAttribute;
    switch (operation.kind) {
    case ConstraintOperation::Kind::sides:
        constrain({A::top, A::leading}, operation.of, operation.to, inset);
        constrain({A::bottom, A::trailing}, operation.of, operation.to, negated);
        break;
    case ConstraintOperation::Kind::xSides:
        constrain({A::leading}, operation.of, operation.to, inset);
        constrain({A::trailing}, operation.of, operation.to, negated);
        break;
    case ConstraintOperation::Kind::ySides:
        constrain({A::top}, operation.of, operation.to, inset);
        constrain({A::bottom}, operation.of, operation.to, negated);
        break;
    }
}

namespace UIViewExt {

UIView *layoutGuide(UIView *view)
{
    return view;
}

// An explicit alpha applies in both states; without one it is 1 when enabled and 0.3 when not.
void set(UIView *view, bool enabled, std::optional<double> withAlpha)
{
    setAlpha(view, withAlpha.value_or(enabled ? 1.0 : 0.3));
    // Without user interaction, clicks go through to what lies behind, as on the phone, and the controls inside are
    // out of the keyboard's reach too: no focus, no Space or Enter.
    view->setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
    view->setEnabled(enabled);
}

void removeSubviews(UIView *view)
{
    // Deleting a child changes the view's child list, so the loop runs over a copy. Children that
    // are not widgets, such as the view's ConstraintSet or its layout, stay.
    const auto children = view->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children)
        delete child;
}

// Follows the first child widget at each level, skipping windows, and does not try its siblings:
// depth 2 is the first child of the first child. Null when that chain ends early.
UIView *subview(UIView *view, int atDepth)
{
    if (atDepth == 0)
        return view;
    for (QObject *child : view->children())
        if (auto *widget = qobject_cast<QWidget *>(child); widget && !widget->isWindow())
            return subview(widget, atDepth - 1);
    return nullptr;
}

void roundCorners(UIView *view, std::optional<double> radius)
{
    UILayer *layer = UILayer::of(view);
    // The default is half the height at the time of the call, 20 for a view 40 high; it is not
    // computed again when the view resizes.
    layer->setCornerRadius(radius.value_or(view->height() / 2.0));
    layer->setMasksToBounds(true);
}

double cornerRadius(const UIView *view)
{
    const UILayer *layer = UILayer::find(view);
    return layer ? layer->cornerRadius() : 0;
}

// The view's centre in the coordinates of `in`, going through global coordinates so that neither
// needs to be an ancestor of the other. None without a parent or without `in`.
std::optional<QPointF> position(const UIView *view, const UIView *in)
{
    const QWidget *parent = view->parentWidget();
    if (!parent || !in)
        return std::nullopt;
    // QRectF keeps the half: a view at x 10 that is 101 wide has its centre at 60.5.
    const QPointF center = QRectF(view->geometry()).center();
    return QPointF(in->mapFromGlobal(parent->mapToGlobal(QPoint(0, 0)))) + center;
}

// Lets the layout and the direct children's constraints run at once, notes where the children end
// up, puts them back where they were and animates them from there.
void layoutIfNeededAnimated(UIView *view, double withDuration)
{
    const auto children = view->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    std::vector<QRect> before;
    for (QWidget *child : children)
        before.push_back(child->geometry());
    if (view->layout())
        view->layout()->activate();
    for (QWidget *child : children)
        if (auto *set = ConstraintSet::of(child, false))
            set->apply();
    std::vector<QRect> after;
    for (qsizetype i = 0; i < children.size(); ++i) {
        after.push_back(children[i]->geometry());
        children[i]->setGeometry(before[size_t(i)]);
    }
    UIViewAnimation::animate(withDuration, [children, after](UIAnimator &animator) {
        for (qsizetype i = 0; i < children.size(); ++i)
            animator.setFrame(children[i], after[size_t(i)]);
    });
}

void replaceInSuperview(UIView *view)
{
    if (!view->parentWidget())
        return;
    // Brings the view to the top of its siblings, where adding it again would have put it.
    view->raise();
    // Re-polishing is what lets the views pick up a changed appearance.
    const auto widgets = view->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        w->style()->unpolish(w);
        w->style()->polish(w);
    }
    view->style()->unpolish(view);
    view->style()->polish(view);
    view->update();
}

void fadeTo(UIView *view, double alpha, double delay, double duration, UIViewAnimationOptions options,
            std::function<void(bool)> completion)
{
    // A fade under way to the same alpha counts as there already: a second fade-in while one runs neither restarts it
    // nor ends it early.
    if (UIViewExt::finalAlpha(view) == alpha)
        return;
    // The fade may run after the delay, when the view may have been destroyed; the weak pointer
    // turns null then.
    QPointer<QWidget> target(view);
    // Mutable because the completion is moved out when the fade starts, so this closure is good
    // for one run.
    auto fade = [target, alpha, duration, options, completion = std::move(completion)]() mutable {
        // A view gone before its fade started ends it unfinished, as an animation of a view that goes does.
        if (!target) {
            if (completion)
                completion(false);
            return;
        }
        UIViewAnimation::animate(
            duration,
            [target, alpha](UIAnimator &animator) {
                if (target)
                    animator.setAlpha(target, alpha);
            },
            std::move(completion), 0, options);
    };
    // The wait before the fade is delayed work like any other, on the app's one clock.
    if (delay > 0)
        MainQueue::asyncAfter(delay * 1000, std::move(fade));
    else
        fade();
}

void fadeIn(UIView *view, double delay, double duration, UIViewAnimationOptions options,
            std::function<void(bool)> completion)
{
    fadeTo(view, 1.0, delay, duration, options, std::move(completion));
}

void fadeOut(UIView *view, double delay, double duration, UIViewAnimationOptions options,
             std::function<void(bool)> completion)
{
    fadeTo(view, 0.0, delay, duration, options, std::move(completion));
}

void dropShadow(UIView *view, double withHeight, float opacity)
{
    ::dropShadow(std::make_shared<ViewDropShadowable>(view), withHeight, opacity);
}

} // namespace UIViewExt

UILayer *ViewDropShadowable::layer() const
{
    return view ? UILayer::of(view) : nullptr;
}

void dropShadow(std::shared_ptr<const DropShadowable> shadowable, double withHeight, float opacity)
{
    MainQueue::async([shadowable = std::move(shadowable), withHeight, opacity]() {
        // The layer is asked for here, not when the work is queued, so a view destroyed in between
        // gives null and nothing is done.
        UILayer *layer = shadowable ? shadowable->layer() : nullptr;
        if (!layer)
            return;
        // A shadow falls outside the view, so the view stops clipping. The layer draws it around its own rounded
        // bounds, which follow the view's size.
        layer->setMasksToBounds(false);
        QColor black(Qt::black);
        // The opacity travels as the colour's alpha, and a positive height moves the shadow down.
        black.setAlphaF(opacity);
        layer->setShadow(black, QPointF(0, withHeight), 6); // the phone's default shadow radius of 3 points
    });
}
