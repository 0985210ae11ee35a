#pragma once

#include "Core/Module/Feedback/Feedback.h"
#include "Platform/UI/UIRoute.h"

#include <optional>

class FeedbackSubmittedViewController;

// Where the thanks lead back to: the screen the form was opened from.
template <>
struct UIRoute<FeedbackSubmittedViewController> {
    using Input = std::optional<Feedback::Source>;
};
