#pragma once

#include <QColor>

#include <optional>

class UIButton;

namespace UIButtonExt {

// Tappable, with tint, background and image subviews in the colour (the brand colour when none). The title keeps its
// colour.
void setActive(UIButton *button, const std::optional<QColor> &color = std::nullopt);
// Ignores clicks and keyboard focus, in the inactive grey.
void setInactive(UIButton *button);

} // namespace UIButtonExt
