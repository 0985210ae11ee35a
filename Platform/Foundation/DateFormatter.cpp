/*
 * Turns dates into text and back through ICU, by a pattern or by a pair of styles, whichever was
 * set last. Setters drop the cached engine; the next string() or date() clones a new one from a
 * process-wide store of formats and gives it the zone in force. Parsing by pattern checks the
 * text's shape before ICU sees it. The formatter's lock covers its settings and its engine, so
 * engine() must be called with it held.
 */
#include "Platform/Foundation/DateFormatter.h"

#include "Platform/Foundation/DateFormatEnvironment.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/simpletz.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/udat.h>

#include <map>
#include <tuple>

namespace Platform {

namespace {

icu::UnicodeString toIcu(const QString &text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar *>(text.utf16()), static_cast<int32_t>(text.size()));
}

QString fromIcu(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

std::unique_ptr<icu::TimeZone> toIcu(const QTimeZone &zone)
{
    const QByteArray id = zone.id();
    // For a name it does not know, ICU returns its unknown zone rather than null, hence both
    // checks below.
    std::unique_ptr<icu::TimeZone> result(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(id.constData())));
    if (!result || *result == icu::TimeZone::getUnknown()) {
        // Zones ICU does not name (fixed offsets such as "UTC+01:00") keep their current offset.
        const int offset = zone.isValid() ? zone.offsetFromUtc(DateFormatEnvironment::now()) : 0;
        // Qt gives the offset in seconds and ICU wants milliseconds: one hour is 3600, passed as
        // 3600000.
        result = std::make_unique<icu::SimpleTimeZone>(offset * 1000, icu::UnicodeString::fromUTF8(id.constData()));
    }
    return result;
}

icu::DateFormat::EStyle toIcu(DateFormatter::Style style)
{
    switch (style) {
    case DateFormatter::Style::noStyle:
        return icu::DateFormat::kNone;
    case DateFormatter::Style::shortStyle:
        return icu::DateFormat::kShort;
    case DateFormatter::Style::mediumStyle:
        return icu::DateFormat::kMedium;
    case DateFormatter::Style::longStyle:
        return icu::DateFormat::kLong;
    case DateFormatter::Style::fullStyle:
        return icu::DateFormat::kFull;
    }
    return icu::DateFormat::kNone;
}

// `unchecked` means the pattern has a field this check cannot judge, and ICU alone decides. Only
// `mismatch` refuses the text.
enum class Shape { matches, mismatch, unchecked };

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Checks the text against a pattern's fixed-width parts, which ICU reads loosely (it takes "2020-2-029" for
// "yyyy-MM-dd" and "+0100" for "xxxxx"). Patterns with fields of other kinds (names, eras) are left to ICU.
Shape checkShape(const QString &pattern, const QString &text)
{
    // `at` walks the text while `i` walks the pattern; each part of the pattern must consume its
    // share of the text.
    qsizetype at = 0;
    const auto literal = [&](QChar c) {
        if (at >= text.size() || text.at(at) != c)
            return false;
        ++at;
        return true;
    };
    // Takes up to `max` digits and fails below `min`. Surplus digits stay for the next part: for
    // "yyyy-MM-dd", "2020-2-029" fails at "MM", which finds one digit where it needs two.
    const auto digits = [&](qsizetype min, qsizetype max) {
        qsizetype n = 0;
        while (at < text.size() && n < max && isAsciiDigit(text.at(at))) {
            ++at;
            ++n;
        }
        return n >= min;
    };
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern.at(i);
        if (c == u'\'') {
            // A doubled quote outside quoted text stands for one apostrophe.
            if (i + 1 < pattern.size() && pattern.at(i + 1) == u'\'') {
                if (!literal(c))
                    return Shape::mismatch;
                i += 2;
                continue;
            }
            // Quoted text must appear literally up to the closing quote, and a doubled quote
            // inside it is one apostrophe: 'o''clock' matches o'clock.
            for (++i; i < pattern.size(); ++i) {
                if (pattern.at(i) == u'\'') {
                    if (i + 1 < pattern.size() && pattern.at(i + 1) == u'\'') {
                        ++i;
                    } else {
                        break;
                    }
                }
                if (!literal(pattern.at(i)))
                    return Shape::mismatch;
            }
            ++i;
            continue;
        }
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))) {
            if (!literal(c))
                return Shape::mismatch;
            ++i;
            continue;
        }
        // A run of one letter is a single field, and its length sets the width.
        qsizetype count = 1;
        while (i + count < pattern.size() && pattern.at(i + count) == c)
            ++count;
        i += count;
        switch (c.unicode()) {
        case u'y':
        case u'u':
        case u'd':
        case u'H':
        case u'h':
        case u'K':
        case u'k':
        case u'm':
        case u's':
        case u'S':
        case u'D':
            // A single letter takes one to nine digits, a longer run exactly its own length: "d"
            // accepts 5 or 12, "dd" needs 05.
            if (!(count == 1 ? digits(1, 9) : digits(count, count)))
                return Shape::mismatch;
            break;
        case u'M':
        case u'L':
            // Three or more letters stand for month names, which depend on the locale.
            if (count > 2)
                return Shape::unchecked;
            if (!(count == 1 ? digits(1, 2) : digits(2, 2)))
                return Shape::mismatch;
            break;
        case u'x':
        case u'X':
            // Five letters mean a sign, two digits, a colon and two digits, as in +01:00. Only the
            // capital form also takes "Z" for UTC.
            if (count != 5)
                return Shape::unchecked;
            if (c == u'X' && at < text.size() && text.at(at) == u'Z') {
                ++at;
                break;
            }
            if (at >= text.size() || (text.at(at) != u'+' && text.at(at) != u'-'))
                return Shape::mismatch;
            ++at;
            if (!digits(2, 2) || !literal(u':') || !digits(2, 2))
                return Shape::mismatch;
            break;
        default:
            return Shape::unchecked;
        }
    }
    // Text left over is a mismatch: in "2020-02-029" the field "dd" takes 02 and the 9 remains.
    return at == text.size() ? Shape::matches : Shape::mismatch;
}

} // namespace

// `format` is null when the settings yield none; the engine is still cached, so the failure is not
// worked out again at each call. `zoneId` names the zone last given to the format.
struct DateFormatter::Engine {
    std::unique_ptr<icu::DateFormat> format;
    QByteArray zoneId;
};

// Locale and zone are read once, here. Later changes of the system's do not reach this formatter
// unless setAutoupdatingTimeZone() is called.
DateFormatter::DateFormatter()
    : localeId(DateFormatEnvironment::currentLocale())
    , fixedZone(DateFormatEnvironment::currentTimeZone())
{
}

DateFormatter::~DateFormatter() = default;

void DateFormatter::setDateFormat(const QString &newPattern)
{
    QMutexLocker guard(&lock);
    pattern = newPattern;
    usesStyles = false;
    cached.reset();
}

// Setting either style puts the pattern aside; the other style keeps its value.
void DateFormatter::setDateStyle(Style style)
{
    QMutexLocker guard(&lock);
    dateStyle = style;
    usesStyles = true;
    cached.reset();
}

void DateFormatter::setTimeStyle(Style style)
{
    QMutexLocker guard(&lock);
    timeStyle = style;
    usesStyles = true;
    cached.reset();
}

QString DateFormatter::locale() const
{
    QMutexLocker guard(&lock);
    return localeId;
}

void DateFormatter::setLocale(const QString &icuLocale)
{
    QMutexLocker guard(&lock);
    localeId = icuLocale;
    cached.reset();
}

void DateFormatter::setTimeZone(const QTimeZone &zone)
{
    QMutexLocker guard(&lock);
    fixedZone = zone;
    cached.reset();
}

void DateFormatter::setAutoupdatingTimeZone()
{
    QMutexLocker guard(&lock);
    // With no fixed zone, the current one is looked up at each use.
    fixedZone.reset();
    cached.reset();
}

QTimeZone DateFormatter::timeZone() const
{
    QMutexLocker guard(&lock);
    return fixedZone ? *fixedZone : DateFormatEnvironment::currentTimeZone();
}

namespace {

// Making an ICU format reads the locale's data and takes far longer than copying one, and formatters are made
// often (one per date shown): each configuration is made once per process and copied from then on.
std::unique_ptr<icu::DateFormat> makeFormat(bool usesStyles, DateFormatter::Style dateStyle,
                                            DateFormatter::Style timeStyle, const QString &pattern,
                                            const QString &localeId)
{
    const icu::Locale icuLocale(localeId.toUtf8().constData());
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateFormat> format;
    if (usesStyles) {
        // Two noStyle values, an empty pattern or one ICU rejects all give null; string() then
        // returns an empty string and date() nothing.
        if (dateStyle != DateFormatter::Style::noStyle || timeStyle != DateFormatter::Style::noStyle)
            format.reset(icu::DateFormat::createDateTimeInstance(toIcu(dateStyle), toIcu(timeStyle), icuLocale));
    } else if (!pattern.isEmpty()) {
        format = std::make_unique<icu::SimpleDateFormat>(toIcu(pattern), icuLocale, status);
        if (U_FAILURE(status))
            format.reset();
    }
    if (format) {
        // Backend texts must match exactly: no rolled-over fields, no skipped blanks, no partial literals.
        format->setLenient(false);
        for (UDateFormatBooleanAttribute attribute :
             {UDAT_PARSE_ALLOW_WHITESPACE, UDAT_PARSE_ALLOW_NUMERIC, UDAT_PARSE_PARTIAL_LITERAL_MATCH,
              UDAT_PARSE_MULTIPLE_PATTERNS_FOR_MATCH}) {
            status = U_ZERO_ERROR;
            format->setBooleanAttribute(attribute, false, status);
        }
    }
    return format;
}

std::unique_ptr<icu::DateFormat> copiedFormat(bool usesStyles, DateFormatter::Style dateStyle,
                                              DateFormatter::Style timeStyle, const QString &pattern,
                                              const QString &localeId)
{
    static QMutex made;
    static std::map<std::tuple<bool, int, int, QString, QString>, std::unique_ptr<icu::DateFormat>> originals;
    // The pattern is left out of the key when styles are in use, as makeFormat() ignores it then;
    // a leftover pattern would otherwise store the same format twice.
    const auto key =
        std::make_tuple(usesStyles, int(dateStyle), int(timeStyle), usesStyles ? QString() : pattern, localeId);
    // Held while a format is made, so two threads never make the same one. A null result is stored
    // too, and a rejected pattern is tried only once.
    QMutexLocker guard(&made);
    auto found = originals.find(key);
    if (found == originals.end())
        found = originals.emplace(key, makeFormat(usesStyles, dateStyle, timeStyle, pattern, localeId)).first;
    // Callers get a clone because each sets its own zone on it, which must not reach the shared
    // original.
    return std::unique_ptr<icu::DateFormat>(found->second ? found->second->clone() : nullptr);
}

} // namespace

DateFormatter::Engine &DateFormatter::engine() const
{
    const QTimeZone zone = fixedZone ? *fixedZone : DateFormatEnvironment::currentTimeZone();
    if (!cached) {
        auto e = std::make_unique<Engine>();
        e->format = copiedFormat(usesStyles, dateStyle, timeStyle, pattern, localeId);
        cached = std::move(e);
    }
    // Checked on each call, not only after a rebuild, so that a formatter without a fixed zone
    // follows a change of the current one.
    if (cached->format && cached->zoneId != zone.id()) {
        // ICU takes ownership of the zone, hence release().
        cached->format->adoptTimeZone(toIcu(zone).release());
        cached->zoneId = zone.id();
    }
    return *cached;
}

QString DateFormatter::string(const QDateTime &date) const
{
    if (!date.isValid())
        return QString();
    // Held through the ICU call, since formatting changes the format's internal calendar.
    QMutexLocker guard(&lock);
    Engine &e = engine();
    if (!e.format)
        return QString();
    icu::UnicodeString out;
    e.format->format(static_cast<UDate>(date.toMSecsSinceEpoch()), out);
    return fromIcu(out);
}

std::optional<QDateTime> DateFormatter::date(const QString &text) const
{
    QMutexLocker guard(&lock);
    Engine &e = engine();
    if (!e.format)
        return std::nullopt;
    if (!usesStyles && checkShape(pattern, text) == Shape::mismatch)
        return std::nullopt;
    const icu::UnicodeString source = toIcu(text);
    icu::ParsePosition position(0);
    const UDate parsed = e.format->parse(source, position);
    // The whole text must be consumed: parsing that stops at index 10 of 11 characters is refused,
    // as is an empty text.
    if (position.getErrorIndex() >= 0 || position.getIndex() != source.length() || source.isEmpty())
        return std::nullopt;
    // The zone only decides how the text is read; the result is in UTC. 12:00 read in a zone one
    // hour ahead gives 11:00.
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(parsed), Qt::UTC);
}

} // namespace Platform
