#pragma once

#include "Platform/UI/FeatureHighlightOverlay.h"

#include <memory>

class UIBarButtonItem;

// Ready-made overlays announcing features behind navigation-bar buttons, and the check that a button can be aimed
// at. A preset is a new overlay at every read with only its two texts set; the caller owns it until it is shown.
namespace FeatureHighlight {

std::unique_ptr<FeatureHighlightOverlay> gameCenter();
std::unique_ptr<FeatureHighlightOverlay> dashboard();

// Shows the overlay animated, with a shadow and without a skip button; the screen takes it over.
void show(std::unique_ptr<FeatureHighlightOverlay> overlay);

// False, with a warning, before any window is key, and while the item is not drawn in a bar.
bool canInitForBarButtonItem(const UIBarButtonItem &barButtonItem);

} // namespace FeatureHighlight
