/*
 * Checks that PhoneLink makes matching tel: and sms: links from a phone number, without its
 * separators, and no link from anything else.
 */
#include "Talvik/Utility/PhoneLink.h"

#include <gtest/gtest.h>

namespace {

TEST(PhoneLink, OnlyDigitsAPlusAndSeparatorsMakeALink)
{
    struct Case {
        std::optional<QString> number;
        std::optional<QString> call;
    };
    // Blanks, brackets, dots and hyphens are dropped, a plus may only lead, and at least one digit
    // is needed. One foreign character refuses the whole text; it is not cut out. The full-width
    // digits are digits in Unicode, but only ASCII ones count here.
    const Case cases[] = {
        {"+15555550101", "tel:+15555550101"},
        {" +1 (503) 555-0101 ", "tel:+15035550101"},
        {"503.555.0101", "tel:5035550101"},
        {std::nullopt, std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"() -", std::nullopt},
        // Nothing but a number reaches the desktop's handler.
        {"5550101;rm -rf", std::nullopt},
        {"5550101?body=hi", std::nullopt},
        {"5550101,5550102", std::nullopt},
        {"1+5550101", std::nullopt},
        {"++15550101", std::nullopt},
        {"555 0101 ext 2", std::nullopt},
        {QStringLiteral("５５５０１０１"), std::nullopt},
        {"tel:5550101", std::nullopt},
    };
    for (const Case &c : cases) {
        const auto call = PhoneLink::call(c.number);
        const auto message = PhoneLink::message(c.number);
        EXPECT_EQ(call ? std::optional(call->toString()) : std::nullopt, c.call)
            << qPrintable(c.number.value_or("(none)"));
        // mid(4) skips "tel:", so both links must carry the same number.
        if (c.call)
            EXPECT_EQ(message->toString(), QStringLiteral("sms:") + c.call->mid(4));
        else
            EXPECT_FALSE(message);
    }
}

} // namespace
