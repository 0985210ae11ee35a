#pragma once

#include "Core/API/Coding/JSONCoding.h"

#include <QString>

#include <optional>

// The partner edition chosen by the server. Coded as its raw text; any other text fails the decoding.
enum class Affiliate { vesk, corvana, brel, calvisse };

QString rawValue(Affiliate value);

template <typename E>
std::optional<E> fromRawValue(const QString &text);
template <>
std::optional<Affiliate> fromRawValue<Affiliate>(const QString &text);

template <>
struct Coding<Affiliate>
    : RawValueCoding<Affiliate, QString, &fromRawValue<Affiliate>, static_cast<QString (*)(Affiliate)>(&rawValue)> {
};

#include "Core/Model/Branding.h"

namespace AffiliateExt {
// The edition's colour preset; never empty for an edition.
const Branding &branding(Affiliate affiliate);
} // namespace AffiliateExt
