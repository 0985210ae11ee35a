/*
 * Ties each partner edition to its raw text and its colour preset. One table serves both
 * directions, so rawValue and fromRawValue cannot drift apart, and the header's Coding is built on
 * these two.
 */
#include "Core/Model/Enum/Affiliate.h"

#include <array>
#include <utility>

namespace {
constexpr std::array<std::pair<Affiliate, const char *>, 4> affiliateRawValues{{
    {Affiliate::vesk, "vesk"},
    {Affiliate::corvana, "corvana"},
    {Affiliate::brel, "brel"},
    {Affiliate::calvisse, "calvisse"},
}};
} // namespace

QString rawValue(Affiliate value)
{
    for (const auto &[c, text] : affiliateRawValues) {
        if (c == value)
            return QString::fromLatin1(text);
    }
    return {};
}

template <>
std::optional<Affiliate> fromRawValue<Affiliate>(const QString &text)
{
    for (const auto &[c, raw] : affiliateRawValues) {
        if (text == QLatin1String(raw))
            return c;
    }
    return std::nullopt;
}

namespace AffiliateExt {

const Branding &branding(Affiliate affiliate)
{
    switch (affiliate) {
    case Affiliate::vesk:
        return Branding::vesk();
    case Affiliate::corvana:
        return Branding::corvana();
    case Affiliate::brel:
        return Branding::brel();
    case Affiliate::calvisse:
        return Branding::calvisse();
    }
    // Reached only by a number cast to the enum that names no edition; a reference has to be
    // returned, so vesk stands in.
    return Branding::vesk();
}

} // namespace AffiliateExt
