#pragma once

#include "Platform/UI/UIView.h"

#include <functional>
#include <optional>

namespace UIViewExt {

// A desktop window has no unsafe areas: the guide is the view itself.
UIView *layoutGuide(UIView *view);
void set(UIView *view, bool enabled, std::optional<double> withAlpha = std::nullopt);
UIView *subview(UIView *view, int atDepth);
void roundCorners(UIView *view, std::optional<double> radius = std::nullopt);
double cornerRadius(const UIView *view);
void layoutIfNeededAnimated(UIView *view, double withDuration);
void replaceInSuperview(UIView *view);
void fadeTo(UIView *view, double alpha, double delay, double duration, UIViewAnimationOptions options = {},
            std::function<void(bool)> completion = {});
void dropShadow(UIView *view, double withHeight = 5, float opacity = 0.1f);

} // namespace UIViewExt
