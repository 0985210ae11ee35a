/*
 * Compares the text Platform::DurationFormatter gives for a table of seconds with the exact
 * English and German wording, then checks two inputs that have no text.
 */
#include "Platform/Foundation/DurationFormatter.h"

#include <gtest/gtest.h>

#include <limits>

// Hours and minutes in the locale's short form; a zero unit left out while the other shows, never seconds.
TEST(DurationFormatter, HoursAndMinutesWithoutSeconds)
{
    // A part minute is dropped, not rounded: 59 reads 0m and 60 reads 1m. Hours don't roll over
    // into days: 90061 is 25 * 3600 + 61, so 25h 1m.
    const struct {
        double seconds;
        const char *english;
        const char *german;
    } cases[] = {
        {0, "0m", "0 Min."},
        {59, "0m", "0 Min."},
        {60, "1m", "1 Min."},
        {3600, "1h", "1 Std."},
        {3660, "1h 1m", "1 Std., 1 Min."},
        {5400, "1h 30m", "1 Std., 30 Min."},
        {90061, "25h 1m", "25 Std., 1 Min."},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Platform::DurationFormatter(QStringLiteral("en_US")).string(c.seconds), QString::fromUtf8(c.english))
            << c.seconds;
        EXPECT_EQ(Platform::DurationFormatter(QStringLiteral("de_DE")).string(c.seconds), QString::fromUtf8(c.german))
            << c.seconds;
    }
    // Infinity and NaN give an empty result, which is different from the "0m" of zero.
    EXPECT_FALSE(Platform::DurationFormatter(QStringLiteral("en_US")).string(std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(Platform::DurationFormatter(QStringLiteral("en_US")).string(std::nan("")));
}
