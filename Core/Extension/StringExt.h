#pragma once

#include "Core/Extension/StyledText.h"
#include "Core/Utility/RawRepresentable.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>

#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>

// The character sets random texts are drawn from; the raw value is the set's characters.
enum class RandomStringAllow { numeric, alphaLower, alphaUpper, symbolicUrl, symbolicStandard };

QString rawValue(RandomStringAllow allow);
template <>
std::optional<RandomStringAllow> fromRawValue<RandomStringAllow>(const QString &raw);

namespace RandomStringAllowExt {
// Digits, lower-case and upper-case letters, in this order.
const QList<RandomStringAllow> &defaults();
} // namespace RandomStringAllowExt

namespace StringExt {

// A new random UUID, upper-case canonical form.
QString uuid();

// Only the letters, marks and digits of the text, lower-cased.
QString alphanumeric(const QString &text);

// A duration as minutes (at least two digits, never rolled into hours) and seconds: 65 reads "01:05".
QString fromTime(float seconds);
QString fromTime(std::int64_t seconds);
template <std::integral I>
QString fromTime(I seconds)
{
    return fromTime(static_cast<std::int64_t>(seconds));
}
template <std::floating_point F>
QString fromTime(F seconds) requires(!std::same_as<F, float>)
{
    return fromTime(static_cast<float>(seconds));
}

// `length` characters drawn uniformly from the given sets, or from the default sets when none are given.
QString random(const std::optional<QList<RandomStringAllow>> &allow, int length);

// The date a backend text names: a day ("yyyy-MM-dd") or a timestamp with six fraction digits and an offset; as a
// fallback a timestamp to whole seconds, "+00:00" or no offset. "Z" may stand for "+00:00". No zone means UTC.
std::optional<QDateTime> apiDate(const QString &text, const std::optional<QTimeZone> &inTimeZone = std::nullopt);

using CharacterSet = std::function<bool(char32_t)>;
// Unicode white space and line breaks.
bool whitespacesAndNewlines(char32_t character);

// The text without the set's characters at both ends.
QString trim(const QString &text, const CharacterSet &set = whitespacesAndNewlines);

// offsetBy characters from character start; none when either end lies past the text.
std::optional<QString> substring(const QString &text, int start, int offsetBy);

// The text with the font set over the first occurrence of word; none when the word does not occur.
std::optional<StyledText> boldWord(const QString &text, const QString &word, const QFont &font);

} // namespace StringExt

// n + 1 copies of the text for n of 1 or more; the text itself otherwise.
QString operator*(const QString &text, int n);
