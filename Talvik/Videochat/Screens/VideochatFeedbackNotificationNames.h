#pragma once

#include "Platform/Foundation/NotificationCenter.h"

struct VideochatFeedbackBanner;
struct VideochatFeedbackPrompt;

// The after-call feedback hand-off: the outgoing call flow asks the screen that placed the call to open the feedback
// form, and the form tells that screen which banner to show. Each name's text is the name itself.
namespace NotificationNameExt {

// The outgoing call flow has closed after a call the server wants feedback on.
const Platform::NotificationEvent<VideochatFeedbackPrompt> &unwindFromVideochatViewController();
// One of the form's requests failed.
const Platform::NotificationEvent<VideochatFeedbackBanner> &videochatFeedbackError();
// The form sent a Good rating.
const Platform::NotificationEvent<VideochatFeedbackBanner> &videochatFeedbackGoodMsg();
// The form sent any other rating.
const Platform::NotificationEvent<VideochatFeedbackBanner> &videochatFeedbackMsg();

} // namespace NotificationNameExt
