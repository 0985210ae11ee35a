#pragma once

#include "Core/Module/Feedback/Feedback.h"
#include "Platform/UI/UIRoute.h"

#include <optional>

class FeedbackFormViewController;

// Where the form was opened from, and the answer already given on the feed's survey card, if any.
struct FeedbackFormInput {
    Feedback::Source source = Feedback::Source::settings;
    std::optional<Feedback::Sentiment> sentiment = {};
};

template <>
struct UIRoute<FeedbackFormViewController> {
    using Input = FeedbackFormInput;
};
