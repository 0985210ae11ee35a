/*
 * Text helpers: random strings and identifiers, clock-style durations, date parsing, trimming,
 * cutting and marking a word. They work on different units, which matters when combining them:
 * alphanumeric() and trim() go by code point, substring() by perceived character, and boldWord()
 * by UTF-16 unit.
 */
#include "Core/Extension/StringExt.h"

#include "Core/Extension/Characters.h"
#include "Core/Extension/Date/TimeZoneExt.h"
#include "Platform/Foundation/DateFormatter.h"
#include "Platform/Foundation/Random.h"

#include <QUuid>

#include <cmath>
#include <limits>

// The raw value is the character set itself, so random() can join these strings directly into its
// pool.
QString rawValue(RandomStringAllow allow)
{
    switch (allow) {
    case RandomStringAllow::numeric:
        return QStringLiteral("1234567890");
    case RandomStringAllow::alphaLower:
        return QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    case RandomStringAllow::alphaUpper:
        return QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    case RandomStringAllow::symbolicUrl:
        return QStringLiteral("$-_.+!*'(),");
    case RandomStringAllow::symbolicStandard:
        return QStringLiteral("~`@#%^&=[];/{}|:<>?'");
    }
    return QString();
}

// Matches a whole set in its exact order; "0123456789" gives none because the numeric set starts
// with 1.
template <>
std::optional<RandomStringAllow> fromRawValue<RandomStringAllow>(const QString &raw)
{
    for (RandomStringAllow allow :
         {RandomStringAllow::numeric, RandomStringAllow::alphaLower, RandomStringAllow::alphaUpper,
          RandomStringAllow::symbolicUrl, RandomStringAllow::symbolicStandard}) {
        if (rawValue(allow) == raw)
            return allow;
    }
    return std::nullopt;
}

namespace RandomStringAllowExt {

const QList<RandomStringAllow> &defaults()
{
    static const QList<RandomStringAllow> list{RandomStringAllow::numeric, RandomStringAllow::alphaLower,
                                               RandomStringAllow::alphaUpper};
    return list;
}

} // namespace RandomStringAllowExt

namespace StringExt {

QString uuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// Keeps letters, combining marks and numbers of any script and drops the rest, then lowercases:
// "Crème 2-Go!" becomes "crème2go".
QString alphanumeric(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    // Going by code point keeps letters outside the basic plane whole, where single UTF-16 units
    // would be classed as surrogates and dropped.
    for (const uint scalar : text.toUcs4()) {
        const char32_t c = scalar;
        switch (QChar::category(c)) {
        case QChar::Letter_Uppercase:
        case QChar::Letter_Lowercase:
        case QChar::Letter_Titlecase:
        case QChar::Letter_Modifier:
        case QChar::Letter_Other:
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
        case QChar::Number_DecimalDigit:
        case QChar::Number_Letter:
        case QChar::Number_Other:
            kept.append(QString::fromUcs4(&c, 1));
            break;
        default:
            break;
        }
    }
    return kept.toLower();
}

// Minutes and seconds with at least two digits each and no hours: 125 gives "02:05", 3600 gives
// "60:00" and -5 gives "-00:05".
QString fromTime(std::int64_t seconds)
{
    const bool negative = seconds < 0;
    // Unsigned so that the most negative value has a magnitude.
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(seconds) : static_cast<std::uint64_t>(seconds);
    const QString text = QStringLiteral("%1:%2")
                             .arg(static_cast<qulonglong>(magnitude / 60), 2, 10, QLatin1Char('0'))
                             .arg(static_cast<qulonglong>(magnitude % 60), 2, 10, QLatin1Char('0'));
    return negative ? QLatin1Char('-') + text : text;
}

// Drops the fraction, so 59.9 reads "00:59".
QString fromTime(float seconds)
{
    // Negative and not-a-number durations read as zero; values past 2^63 are outside the domain and clamp.
    if (!(seconds >= 0.0f))
        return fromTime(std::int64_t{0});
    // The constant is 2^63 as a float. Converting a value that large to a signed 64-bit integer is
    // undefined, so it must be caught before the cast.
    if (seconds >= 9.2233720368547758e18f)
        return fromTime(std::numeric_limits<std::int64_t>::max());
    return fromTime(static_cast<std::int64_t>(seconds));
}

QString random(const std::optional<QList<RandomStringAllow>> &allow, int length)
{
    // An absent list and an empty one both fall back to digits and letters, a pool of 62
    // characters.
    const QList<RandomStringAllow> &sets = allow && !allow->isEmpty() ? *allow : RandomStringAllowExt::defaults();
    QString pool;
    // A set listed twice enters the pool twice, which doubles the odds of its characters.
    for (RandomStringAllow set : sets)
        pool += rawValue(set);
    // The modulo keeps the size within 32 bits for the draw.
    const auto bound = static_cast<std::uint32_t>(pool.size() % 2147483647);
    QString out;
    if (length <= 0 || bound == 0)
        return out;
    out.reserve(length);
    for (int i = 0; i < length; ++i)
        out.append(pool.at(static_cast<qsizetype>(Platform::Random::uniform(bound))));
    return out;
}

// Tries the strict pattern first, then one with whole seconds and no offset. A "Z" text is
// rewritten once and passed through again: "2024-05-01T10:00:00Z" becomes
// "2024-05-01T10:00:00+00:00", fails the six-digit pattern, loses its offset and is read as 10:00
// UTC. Other texts without an offset are read in inTimeZone, or in UTC when none is given.
std::optional<QDateTime> apiDate(const QString &text, const std::optional<QTimeZone> &inTimeZone)
{
    // "Z" names UTC as "+00:00" does, after whole seconds or six fraction digits; servers write either.
    if ((text.size() == 20 || text.size() == 27) && text.endsWith(QLatin1Char('Z')))
        return apiDate(text.chopped(1) + QStringLiteral("+00:00"), inTimeZone);
    Platform::DateFormatter formatter;
    formatter.setLocale(QStringLiteral("en_US_POSIX"));
    formatter.setTimeZone(inTimeZone ? *inTimeZone : TimeZoneExt::utc());
    // Ten characters mean a day alone, whose midnight is taken in the zone set above.
    formatter.setDateFormat(characterCount(text) == 10 ? QStringLiteral("yyyy-MM-dd")
                                                       : QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.SSSSSSxxxxx"));
    if (std::optional<QDateTime> date = formatter.date(text))
        return date;

    QString stripped = text;
    stripped.remove(QStringLiteral("+00:00"));
    // A text that said +00:00 names a UTC time, whatever zone offset-less texts are read in.
    if (stripped.size() != text.size())
        formatter.setTimeZone(TimeZoneExt::utc());
    formatter.setDateFormat(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
    return formatter.date(stripped);
}

bool whitespacesAndNewlines(char32_t character)
{
    return QChar::isSpace(character) || character == 0x85 || character == 0x2028 || character == 0x2029;
}

// Strips matching code points from both ends and leaves those inside the text alone. If everything
// matches, begin meets end and the result is empty.
QString trim(const QString &text, const CharacterSet &set)
{
    const QList<uint> scalars = text.toUcs4();
    qsizetype begin = 0;
    qsizetype end = scalars.size();
    while (begin < end && set(scalars.at(begin)))
        ++begin;
    while (end > begin && set(scalars.at(end - 1)))
        --end;
    if (begin == 0 && end == scalars.size())
        return text;
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(scalars.constData() + begin), end - begin);
}

// Both numbers count perceived characters, and offsetBy is a length, not an end position: start 1
// and offsetBy 2 on "abcd" give "bc". A range that leaves the text gives none instead of being
// shortened.
std::optional<QString> substring(const QString &text, int start, int offsetBy)
{
    const QList<qsizetype> boundaries = characterBoundaries(text);
    const qsizetype count = boundaries.size() - 1;
    // The sum is widened first so that two large ints can't overflow. start may equal count, which
    // with a zero length gives an empty string.
    if (start < 0 || offsetBy < 0 || start > count || qsizetype(start) + offsetBy > count)
        return std::nullopt;
    const qsizetype from = boundaries.at(start);
    const qsizetype to = boundaries.at(start + offsetBy);
    return text.mid(from, to - from);
}

// Marks only the first exact-case match; none when the word is empty or doesn't occur.
std::optional<StyledText> boldWord(const QString &text, const QString &word, const QFont &font)
{
    if (word.isEmpty())
        return std::nullopt;
    const qsizetype at = text.indexOf(word, 0, Qt::CaseSensitive);
    if (at < 0)
        return std::nullopt;
    // The range is in UTF-16 units, as indexOf() and size() count them.
    return StyledText{text, {StyledText::FontRange{at, word.size(), font}}};
}

} // namespace StringExt

// n counts the copies added to the first one: "ab" * 2 gives "ababab", and zero or less returns
// the text as it is.
QString operator*(const QString &text, int n)
{
    if (n < 1)
        return text;
    return text.repeated(static_cast<qsizetype>(n) + 1);
}
