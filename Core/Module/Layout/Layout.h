/*
 * Declares the constraint vocabulary and the view helpers built on it. A caller names an attribute
 * of one view, optionally an attribute of another, and an offset; ConstraintOperation bundles the
 * common case of filling another view. The relations add up on the constrained view, and there is
 * no call here that takes one back, so code that runs repeatedly should not add them again.
 */
#pragma once

#include "Platform/UI/UIView.h"

#include <QPointF>

#include <functional>
#include <optional>
#include <vector>

// Edge and size relations between widgets, kept up to date when the widgets they refer to move or resize.
// A widget managed by a Qt layout is placed by that layout instead; use these for free-standing children.
enum class NSLayoutAttribute {
    left,
    right,
    top,
    bottom,
    leading,
    trailing,
    width,
    height,
    centerX,
    centerY,
    notAnAttribute
};
// Reads from the constrained view: lessThanOrEqual makes the value an upper limit for it,
// greaterThanOrEqual a lower one.
enum class NSLayoutRelation { lessThanOrEqual = -1, equal = 0, greaterThanOrEqual = 1 };

struct ConstraintOperation {
    enum class Kind { sides, xSides, ySides };
    Kind kind = Kind::sides;
    UIView *of = nullptr;
    UIView *to = nullptr;
    // An inset towards the inside on the sides concerned; none means flush.
    std::optional<double> by;

    static ConstraintOperation sides(UIView *of, UIView *to, std::optional<double> by = std::nullopt)
    {
        return {Kind::sides, of, to, by};
    }
    static ConstraintOperation xSides(UIView *of, UIView *to, std::optional<double> by = std::nullopt)
    {
        return {Kind::xSides, of, to, by};
    }
    static ConstraintOperation ySides(UIView *of, UIView *to, std::optional<double> by = std::nullopt)
    {
        return {Kind::ySides, of, to, by};
    }
};

// The full form the other overloads lead to. No relation means equal, no offset 0 and no
// multiplier 1.
void constrain(std::optional<NSLayoutAttribute> attribute, UIView *of, std::optional<NSLayoutRelation> relation,
               std::optional<NSLayoutAttribute> toAttribute, UIView *to, std::optional<double> by,
               std::optional<double> multiplier);
void constrain(const std::vector<NSLayoutAttribute> &attributes, UIView *of, UIView *to, std::optional<double> by);
// Constants without a target, which take effect for width and height.
void constrain(const std::vector<NSLayoutAttribute> &attributes, UIView *of, std::optional<double> by);
void constrain(std::optional<NSLayoutAttribute> attribute, UIView *of, std::optional<double> by);
void constrain(const ConstraintOperation &operation);

namespace UIViewExt {

// A desktop window has no unsafe areas: the guide is the view itself.
UIView *layoutGuide(UIView *view);
void set(UIView *view, bool enabled, std::optional<double> withAlpha = std::nullopt);
void removeSubviews(UIView *view);
UIView *subview(UIView *view, int atDepth);
void roundCorners(UIView *view, std::optional<double> radius = std::nullopt);
double cornerRadius(const UIView *view);
std::optional<QPointF> position(const UIView *view, const UIView *in);
void layoutIfNeededAnimated(UIView *view, double withDuration);
void replaceInSuperview(UIView *view);
// The delay is in seconds. When the view's final alpha is already the requested one the call
// returns at once and does not run the completion.
void fadeTo(UIView *view, double alpha, double delay, double duration, UIViewAnimationOptions options = {},
            std::function<void(bool)> completion = {});
void fadeIn(UIView *view, double delay = 0, double duration = 0.5, UIViewAnimationOptions options = {},
            std::function<void(bool)> completion = {});
void fadeOut(UIView *view, double delay = 0, double duration = 0.5, UIViewAnimationOptions options = {},
             std::function<void(bool)> completion = {});
void dropShadow(UIView *view, double withHeight = 5, float opacity = 0.1f);

} // namespace UIViewExt
