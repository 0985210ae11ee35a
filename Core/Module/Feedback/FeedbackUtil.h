#pragma once

#include <QtGlobal>

#include <optional>

// When the feed's satisfaction prompt is next due. The server sends two delays in minutes with every device
// registration: before the first prompt, and between later ones.
namespace FeedbackUtil {

// The feed row of the survey card.
constexpr int cellFeedPosition = 4;

// Keeps the server's delays (a delay below zero or beyond ten years counts as absent) and moves a pending prompt date when the delay of the current phase shrinks, is
// removed or first arrives.
void determineResetDate(std::optional<qint64> firstTime, std::optional<qint64> nextTime);
// The prompt date: now plus the first (or the subsequent) delay; no date when that delay is absent.
void setFirstShowFeedback();
void setNextShowFeedback();
// Whether the feed's card is due now; schedules the first prompt when nothing is scheduled in the first phase.
bool determineShowFeedback();
// The first prompt was answered or dismissed from the feed: later prompts follow the subsequent delay.
void didCompleteFirstFeedback();

} // namespace FeedbackUtil
