#pragma once

#include <QString>

#include <any>

// The app's answer to a request to open a feature by storyboard name (from a link, a notice or a push): the feature
// opens over the screen the person sees. False when the feature or what it was handed is unknown; nothing opens then.
namespace FeatureStoryboards {

bool present(const QString &storyboard, const std::any &object);

} // namespace FeatureStoryboards
