#pragma once

#include <QColor>
#include <QPointF>

#include <cstdint>
#include <memory>
#include <optional>

class QWidget;
class UIGradientLayer;

// A view that can carry one two-colour gradient behind its content. The layer is made on a later turn of the main
// queue; until then `gradient()` is none. One gradient per view: a newer request made before that turn replaces the
// older one, and a removal before that turn cancels it.
class BackgroundGradable {
public:
    virtual ~BackgroundGradable();

    // The view whose bounds and layer carry the gradient.
    virtual QWidget *gradableView() = 0;

    // The gradient layer this view carries now.
    std::shared_ptr<UIGradientLayer> gradient() const { return recorded; }

    // Nothing when either colour is absent or a gradient is already there. Points default to the top-left and
    // bottom-right corners, the opacity to 0.3. The layer takes the view's bounds and corner radius as they are when
    // it is made.
    void gradient(const std::optional<QColor> &from, const std::optional<QPointF> &fromPoint,
                  const std::optional<QColor> &to, const std::optional<QPointF> &toPoint,
                  std::optional<float> opacity = std::nullopt, bool animated = false);
    void removeGradient();

protected:
    // Changes at every removal, so deferred work scheduled before one can tell.
    std::uint64_t gradientRemovals() const { return removals; }

private:
    std::shared_ptr<UIGradientLayer> recorded;
    std::uint64_t requests = 0;
    std::uint64_t removals = 0;
    // Lets a deferred step see that this object is gone.
    std::shared_ptr<int> alive = std::make_shared<int>(0);
};
