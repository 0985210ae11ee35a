#include "Core/Module/Feedback/FeedbackUtil.h"

#include "Core/Module/Defaults/Defaults.h"
#include "Platform/Foundation/DateFormatEnvironment.h"

#include <QDateTime>

namespace {

// Now plus whole minutes; no date when the sum cannot be formed.
std::optional<QDateTime> minutesFromNow(qint64 minutes)
{
    qint64 seconds = 0;
    if (__builtin_mul_overflow(minutes, qint64(60), &seconds))
        return std::nullopt;
    const QDateTime date = Platform::DateFormatEnvironment::now().addSecs(seconds);
    return date.isValid() ? std::optional<QDateTime>(date) : std::nullopt;
}

void showAfter(std::optional<qint64> minutes)
{
    Defaults::setFeedbackShowDate(minutes ? minutesFromNow(*minutes) : std::nullopt);
}

void updatePerChange(std::optional<qint64> old, std::optional<qint64> now, void (*reset)())
{
    if (!now) {
        Defaults::setFeedbackShowDate(std::nullopt);
        return;
    }
    if (!old) {
        reset();
        return;
    }
    qint64 shortening = 0;
    // A longer delay never postpones a pending date; differences beyond 64 bits are no real schedule.
    if (__builtin_sub_overflow(*old, *now, &shortening) || shortening <= 0)
        return;
    const auto show = Defaults::feedbackShowDate();
    if (!show)
        return;
    // Whole minutes still to wait, fractions dropped: a date less than a minute ahead is left alone.
    const qint64 ahead = Platform::DateFormatEnvironment::now().secsTo(*show) / 60;
    if (ahead <= 0)
        return;
    // Where the shorter delay would have put the date; in the past when the shortening exceeds what is left.
    Defaults::setFeedbackShowDate(minutesFromNow(ahead - shortening));
}

// A delay no schedule can mean: in the past, or beyond ten years.
std::optional<qint64> sane(std::optional<qint64> minutes)
{
    constexpr qint64 tenYears = qint64(10) * 366 * 24 * 60;
    if (minutes && (*minutes < 0 || *minutes > tenYears))
        return std::nullopt;
    return minutes;
}

} // namespace

namespace FeedbackUtil {

void determineResetDate(std::optional<qint64> firstTime, std::optional<qint64> nextTime)
{
    firstTime = sane(firstTime);
    nextTime = sane(nextTime);
    const auto storedFirst = Defaults::feedbackFirstTime();
    const auto storedNext = Defaults::feedbackSubsequentTime();
    if (storedFirst != firstTime) {
        Defaults::setFeedbackFirstTime(firstTime);
        if (!Defaults::feedbackDidCompleteFirstTime())
            updatePerChange(storedFirst, firstTime, &setFirstShowFeedback);
    }
    if (storedNext == nextTime)
        return;
    Defaults::setFeedbackSubsequentTime(nextTime);
    if (Defaults::feedbackDidCompleteFirstTime())
        updatePerChange(storedNext, nextTime, &setNextShowFeedback);
}

void setFirstShowFeedback()
{
    showAfter(Defaults::feedbackFirstTime());
}

void setNextShowFeedback()
{
    showAfter(Defaults::feedbackSubsequentTime());
}

bool determineShowFeedback()
{
    const auto show = Defaults::feedbackShowDate();
    if (!show) {
        if (!Defaults::feedbackDidCompleteFirstTime())
            setFirstShowFeedback();
        return false;
    }
    return *show <= Platform::DateFormatEnvironment::now();
}

void didCompleteFirstFeedback()
{
    Defaults::setFeedbackDidCompleteFirstTime(true);
}

} // namespace FeedbackUtil
