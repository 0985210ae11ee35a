/*
 * Runs a table of numbers through the formatter, with the region and the format varied, and
 * compares the text that comes back. Input that is absent or does not parse gives no value, not
 * the input unchanged.
 */
#include "Core/Module/PhoneNumber/PhoneNumberFormatter.h"

#include <gtest/gtest.h>

namespace {

TEST(PhoneNumberFormatter, FormatsWhatParsesAndNothingElse)
{
    struct Case {
        std::optional<QString> number;
        QString region;
        PhoneNumberFormat format;
        std::optional<QString> expected;
    };
    // The same US number goes through all four formats, so those rows differ only in the format
    // asked for.
    const Case cases[] = {
        {std::nullopt, "US", PhoneNumberFormat::national, std::nullopt},
        {"not a number", "US", PhoneNumberFormat::national, std::nullopt},
        {"6502530000", "US", PhoneNumberFormat::national, "(650) 253-0000"},
        {"6502530000", "US", PhoneNumberFormat::international, "+1 650-253-0000"},
        {"6502530000", "US", PhoneNumberFormat::e164, "+16502530000"},
        {"6502530000", "US", PhoneNumberFormat::rfc3966, "tel:+1-650-253-0000"},
        // A number with its own calling code is formatted for its country whatever the region.
        {"+41446681800", "US", PhoneNumberFormat::national, "044 668 18 00"},
        {"+41446681800", "DE", PhoneNumberFormat::international, "+41 44 668 18 00"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PhoneNumberFormatter::format(c.number, c.region, c.format), c.expected)
            << qPrintable(c.number.value_or("none"));
    // With region and format left out, the defaults must give the same text as the US national
    // row.
    EXPECT_EQ(PhoneNumberFormatter::format(QStringLiteral("6502530000")), QStringLiteral("(650) 253-0000"));
}

} // namespace
