/*
 * Turns JSON text into typed values and back, on top of Qt's JSON classes. On the way in,
 * JSONDecoder::parse yields a QJsonValue, a Decoder pairs it with the run's options, and the
 * Coding specialisations read it, through KeyedContainer or UnkeyedContainer where it is an object
 * or an array. A failure starts as a DecodingError with an empty path, and the containers prepend
 * their key or index while it travels outwards. On the way out, values are set on an Encoder and
 * JSONEncoder::serialize makes the bytes. Decoders and containers hold a pointer to the options,
 * which must outlive them. Converted keys and object layouts are cached per thread.
 */
#include "Core/API/Coding/JSONCoding.h"

#include "Core/Extension/StringExt.h"

#include <QCborMap>
#include <QCborValue>
#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>
#include <array>
#include <cmath>

// Joins the components with dots, except in front of an array index, which attaches directly:
// "posts", "[3]", "authorId" gives "posts[3].authorId". An empty coding path gives an empty
// string, which description() takes as a failure at the top of the document.
QString DecodingError::path() const
{
    QString out;
    for (const QString &component : codingPath) {
        if (!out.isEmpty() && !component.startsWith(QLatin1Char('[')))
            out += QLatin1Char('.');
        out += component;
    }
    return out;
}

QString DecodingError::kindName(Kind kind)
{
    switch (kind) {
    case Kind::typeMismatch:
        return QStringLiteral("typeMismatch");
    case Kind::valueNotFound:
        return QStringLiteral("valueNotFound");
    case Kind::keyNotFound:
        return QStringLiteral("keyNotFound");
    case Kind::dataCorrupted:
        return QStringLiteral("dataCorrupted");
    case Kind::invalidDate:
        return QStringLiteral("invalidDate");
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler can warn
    // when a new kind is added without a name.
    return {};
}

QString DecodingError::description() const
{
    const QString where = path();
    return kindName(kind) + (where.isEmpty() ? QString() : QStringLiteral(" at ") + where) + QStringLiteral(": ")
           + debugDescription;
}

// Follows the same joining rule as DecodingError::path(), so both errors spell a path alike; a
// change to one belongs in the other too.
QString EncodingError::description() const
{
    QString where;
    for (const QString &component : codingPath) {
        if (!where.isEmpty() && !component.startsWith(QLatin1Char('[')))
            where += QLatin1Char('.');
        where += component;
    }
    return QStringLiteral("invalidValue") + (where.isEmpty() ? QString() : QStringLiteral(" at ") + where)
           + QStringLiteral(": ") + debugDescription;
}

// ---------------------------------------------------------------------------------------------------------------

QString JSONCodingKeys::convertFromSnakeCase(const QString &key)
{
    if (!key.contains(QLatin1Char('_')))
        return key;
    qsizetype first = 0;
    while (first < key.size() && key.at(first) == QLatin1Char('_'))
        ++first;
    // A key made of underscores only has no word to convert. Returning here also guarantees that
    // the backward scan below meets another character before it runs past the front.
    if (first == key.size())
        return key;
    qsizetype last = key.size() - 1;
    while (key.at(last) == QLatin1Char('_'))
        --last;

    const QStringView middle = QStringView(key).mid(first, last - first + 1);
    // Empty parts are skipped, so a run of inner underscores counts as one separator:
    // "_author__user_id_" splits into author, user and id and becomes "_authorUserId_".
    const auto words = middle.split(QLatin1Char('_'), Qt::SkipEmptyParts);
    // With a single word the key is returned as it came, including its case: "_Name_" stays
    // "_Name_", whereas in a key of several words the first one is lowercased.
    if (words.size() <= 1)
        return key;

    QString out;
    out.reserve(key.size());
    out += QStringView(key).left(first);
    out += words.front().toString().toLower();
    for (qsizetype i = 1; i < words.size(); ++i) {
        const QStringView word = words.at(i);
        out += word.left(1).toString().toUpper();
        out += word.mid(1).toString().toLower();
    }
    out += QStringView(key).mid(last + 1);
    return out;
}

QDateTime JSONDates::fromReferenceSeconds(double seconds)
{
    // Rounds to the nearest millisecond instead of cutting off, because a sum such as
    // 978307200.001 has no exact binary form and could land just below the intended millisecond.
    // An input of 0.5 gives 978307200500 ms.
    const double ms = std::llround((seconds + referenceDateOffset) * 1000.0);
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(ms), Qt::UTC);
}

// Inverse of fromReferenceSeconds, at millisecond precision. The date has to be valid;
// Coding<QDateTime>::encode checks that before calling.
double JSONDates::toReferenceSeconds(const QDateTime &date)
{
    return static_cast<double>(date.toMSecsSinceEpoch()) / 1000.0 - referenceDateOffset;
}

namespace {

// Reads `count` ASCII digits at `at`; -1 when any of them is not a digit.
int digits(QStringView text, qsizetype at, int count)
{
    // The caller must have checked that the text reaches at + count, since there is no bounds
    // check here. A parsed value is never negative, so -1 is unambiguous. Only '0' to '9' pass;
    // digits of other scripts are refused.
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = text.at(at + i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

std::optional<QDate> dayPart(QStringView text)
{
    // Looks at the first ten characters only, so that dayAndTime can pass a longer text; a caller
    // wanting a bare day checks the total length itself. The size test must come first, as it
    // guards the indexed reads.
    if (text.size() < 10 || text.at(4) != u'-' || text.at(7) != u'-')
        return std::nullopt;
    const int y = digits(text, 0, 4), m = digits(text, 5, 2), d = digits(text, 8, 2);
    if (y < 0 || m < 0 || d < 0)
        return std::nullopt;
    const QDate date(y, m, d);
    // QDate knows the calendar, so well-formed digits such as "2023-02-29" are still refused.
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

// The instant of a UTC wall-clock time shifted back by an offset in seconds, built from its milliseconds: a date
// made from parts and then shifted costs several time-zone computations, this costs none. Qt::UTC (rather than a UTC
// QTimeZone) keeps the date inline, without an allocation of its own.
QDateTime utcDate(const QDate &date, const QTime &time, int offsetSeconds = 0)
{
    constexpr qint64 unixEpochJulianDay = 2440588;
    // Whole seconds are counted first and the milliseconds added back below, as the division drops
    // them. The offset is subtracted because local time runs ahead of UTC by it: 12:00 at +02:00
    // has an offset of 7200 and becomes 10:00 UTC.
    const qint64 seconds =
        (date.toJulianDay() - unixEpochJulianDay) * 86400 + time.msecsSinceStartOfDay() / 1000 - offsetSeconds;
    return QDateTime::fromMSecsSinceEpoch(seconds * 1000 + time.msec(), Qt::UTC);
}

// "yyyy-MM-dd'T'HH:mm:ss" at the start of the text, shifted back by the offset.
std::optional<QDateTime> dayAndTime(QStringView text, int msec, int offsetSeconds = 0)
{
    const std::optional<QDate> date = dayPart(text);
    // Checks the separators only, and ignores what follows the 19th character. The caller has
    // already matched the tail and passes its meaning in as msec and offsetSeconds.
    if (!date || text.size() < 19 || text.at(10) != u'T' || text.at(13) != u':' || text.at(16) != u':')
        return std::nullopt;
    const int h = digits(text, 11, 2), mi = digits(text, 14, 2), s = digits(text, 17, 2);
    if (h < 0 || mi < 0 || s < 0)
        return std::nullopt;
    // QTime refuses hours above 23 and minutes or seconds above 59, so a leap second written as
    // ":60" gives no result here.
    const QTime time(h, mi, s, msec);
    if (!time.isValid())
        return std::nullopt;
    return utcDate(*date, time, offsetSeconds);
}

// The canonical API date texts read directly: "yyyy-MM-dd", "yyyy-MM-dd'T'HH:mm:ss.SSSSSS+hh:mm" and
// "yyyy-MM-dd'T'HH:mm:ss" (optionally "+00:00"), all in UTC, with "Z" wherever "+00:00" may stand. A feed page holds
// thousands of dates and a date formatter per text costs more than the rest of the decoding; every other text goes
// to StringExt::apiDate.
std::optional<QDateTime> canonicalAPIDate(const QString &text)
{
    // Total length plus a few fixed characters select the form before any digit is read, which
    // also makes the fixed indexes below valid. No result means "not read here", not "invalid":
    // the caller then tries StringExt::apiDate.
    if (text.size() == 27 && text.at(19) == u'.' && text.at(26) == u'Z') {
        const int fraction = digits(text, 20, 6);
        // Six fraction digits are microseconds, and the division keeps whole milliseconds without
        // rounding: ".678901" becomes 678.
        return fraction >= 0 ? dayAndTime(text, fraction / 1000) : std::nullopt;
    }
    if (text.size() == 20 && text.at(19) == u'Z')
        return dayAndTime(text, 0);
    if (text.size() == 10) {
        const std::optional<QDate> date = dayPart(text);
        if (!date)
            return std::nullopt;
        return utcDate(*date, QTime(0, 0));
    }
    if (text.size() == 32 && text.at(19) == u'.' && text.at(29) == u':'
        && (text.at(26) == u'+' || text.at(26) == u'-')) {
        const int fraction = digits(text, 20, 6);
        const int oh = digits(text, 27, 2), om = digits(text, 30, 2);
        if (fraction >= 0 && oh >= 0 && om >= 0 && oh < 24 && om < 60) {
            // The sign applies to hours and minutes together: "-03:30" gives -(3 * 3600 + 30 * 60)
            // = -12600 seconds, and subtracting that later moves the time forward to UTC.
            const int offset = (oh * 3600 + om * 60) * (text.at(26) == u'-' ? -1 : 1);
            if (std::optional<QDateTime> date = dayAndTime(text, fraction / 1000, offset))
                return date;
        }
    }
    // Without a fraction, only a missing offset or "+00:00" is taken, so no shift is needed. A
    // text ending in "+02:00" drops through to the general parser.
    if (text.size() == 19 || (text.size() == 25 && text.endsWith(QLatin1String("+00:00"))))
        return dayAndTime(text, 0);
    return std::nullopt;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------

void Decoder::fail(DecodingError::Kind kind, const QString &description)
{
    // The path is left empty because a Decoder does not know where its value sits; the containers
    // fill it in as they rethrow.
    throw DecodingError::make(kind, description);
}

void Decoder::typeMismatch(const char *expected) const
{
    fail(DecodingError::Kind::typeMismatch, QStringLiteral("Expected %1.").arg(QLatin1String(expected)));
}

KeyedContainer Decoder::container() const
{
    if (!json->isObject())
        typeMismatch("an object");
    // The container takes the object itself but only the address of the options, so it may outlive
    // this Decoder but not the options of the run.
    return KeyedContainer(json->toObject(), *opts);
}

UnkeyedContainer Decoder::unkeyedContainer() const
{
    if (!json->isArray())
        typeMismatch("an array");
    return UnkeyedContainer(json->toArray(), *opts);
}

namespace {

// The snake-case conversion of an ASCII key in one pass and one allocation; none for a key it would leave as it is
// or that holds other characters (those take the general path, whose case mapping covers all of Unicode).
std::optional<QString> convertAsciiFromSnakeCase(const QString &key)
{
    // Must give the same result as JSONCodingKeys::convertFromSnakeCase for ASCII keys, since
    // convertedKey uses whichever applies. The first pass finds the outer underscores and counts
    // the words, the second writes the output.
    const QChar *chars = key.constData();
    const qsizetype size = key.size();
    qsizetype first = 0;
    while (first < size && chars[first] == u'_')
        ++first;
    qsizetype last = size - 1;
    while (last >= first && chars[last] == u'_')
        --last;
    int words = 0;
    bool inWord = false;
    for (qsizetype i = first; i <= last; ++i) {
        const char16_t c = chars[i].unicode();
        // Only the part between the outer underscores needs the test, as the rest is underscores.
        if (c >= 0x80)
            return std::nullopt;
        const bool letter = c != u'_';
        if (letter && !inWord)
            ++words;
        inWord = letter;
    }
    if (words <= 1)
        return key;
    // Conversion only drops inner underscores, so the original size is always enough room; the
    // unused tail is cut off at the end.
    QString out(size, Qt::Uninitialized);
    QChar *o = out.data();
    qsizetype n = 0;
    for (qsizetype i = 0; i < first; ++i)
        o[n++] = u'_';
    // Starts as false so that the first word begins in lower case, while a letter following an
    // underscore is raised: "Author_ID" becomes "authorId". Repeated underscores just set the flag
    // again.
    bool startOfWord = false;
    for (qsizetype i = first; i <= last; ++i) {
        char16_t c = chars[i].unicode();
        if (c == u'_') {
            startOfWord = true;
            continue;
        }
        if (startOfWord) {
            startOfWord = false;
            if (c >= u'a' && c <= u'z')
                c = char16_t(c - 32);
        } else if (c >= u'A' && c <= u'Z') {
            c = char16_t(c + 32);
        }
        o[n++] = QChar(c);
    }
    for (qsizetype i = last + 1; i < size; ++i)
        o[n++] = u'_';
    out.truncate(n);
    return out;
}

// A reply repeats the same few keys thousands of times: each converted form is made once per thread and shared.
// The cache is direct-mapped on a cheap mix of the key; a collision only costs a conversion.
QString convertedKey(const QString &key)
{
    // Besides saving work, this guarantees a non-empty key, which the reads of the first and last
    // character below rely on.
    if (!key.contains(u'_'))
        return key;
    struct Slot {
        QString raw;
        QString converted;
    };
    thread_local std::array<Slot, 256> cache;
    const qsizetype size = key.size();
    const QChar *chars = key.constData();
    // Mixes length, first, middle and last character. For "a_b" that is 3 * 131 + 97 * 31 + 95 * 7
    // + 98 = 4163, and the low eight bits select slot 67.
    const size_t mix =
        size_t(size) * 131u + chars[0].unicode() * 31u + chars[size / 2].unicode() * 7u + chars[size - 1].unicode();
    Slot &slot = cache[mix & 255u];
    // The whole key is compared, so two keys that share a slot never get each other's conversion;
    // the newer one simply replaces the older. An unused slot holds an empty key, which cannot
    // match here.
    if (slot.raw.size() == size && slot.raw == key)
        return slot.converted;
    QString value;
    if (std::optional<QString> fast = convertAsciiFromSnakeCase(key))
        value = std::move(*fast);
    else
        value = JSONCodingKeys::convertFromSnakeCase(key);
    slot.raw = key;
    slot.converted = value;
    return value;
}

} // namespace

// The keys of one object shape: the object's own keys in its order and, per key in the decoder's form, the index of
// the member it names.
struct JSONCodingDetail::KeyLayout {
    // As values of their own, so that comparing them reads the object's keys in place.
    QList<QCborValue> raw;
    // JSON objects of replies are small, so a scan beats hashing.
    QVarLengthArray<std::pair<QString, qsizetype>, 16> keys;
};

namespace {

using JSONCodingDetail::KeyLayout;

std::shared_ptr<KeyLayout> readLayout(const QJsonObject &object, bool convert)
{
    auto layout = std::make_shared<KeyLayout>();
    layout->raw.reserve(object.size());
    layout->keys.reserve(object.size());
    // Keys of a JSON object are unique, so only a key that conversion changed can meet another one.
    QVarLengthArray<qsizetype, 16> changed;
    // Counts members in the object's iteration order, because find() and decodeAll() later use the
    // number as an offset from constBegin(). Skipping a member without advancing it would make the
    // following keys read the wrong values.
    qsizetype index = 0;
    for (auto it = object.constBegin(); it != object.constEnd(); ++it, ++index) {
        const QString raw = it.key();
        layout->raw.append(QCborValue(raw));
        if (!convert) {
            layout->keys.append({raw, index});
            continue;
        }
        QString key = convertedKey(raw);
        const bool isChanged = key.size() != raw.size() || key != raw;
        // Two JSON keys that convert alike: the later one wins.
        qsizetype *replaced = nullptr;
        // QJsonObject iterates in sorted key order, so "later" refers to that order and not to the
        // source text. With "authorId" and "author_id" both present, 'I' sorts before '_', so the
        // entry made for index 0 is redirected to index 1.
        if (isChanged) {
            for (auto &entry : layout->keys)
                if (entry.first == key) {
                    replaced = &entry.second;
                    break;
                }
        } else {
            for (qsizetype at : changed)
                if (layout->keys[at].first == key) {
                    replaced = &layout->keys[at].second;
                    break;
                }
        }
        // The existing entry keeps its place and only changes the member it points to, so keys can
        // be shorter than raw. raw still lists all the original keys, which hasLayout needs for an
        // exact match.
        if (replaced) {
            *replaced = index;
            continue;
        }
        if (isChanged)
            changed.append(layout->keys.size());
        layout->keys.append({std::move(key), index});
    }
    return layout;
}

// True when the object has exactly the layout's keys, in the same order.
bool hasLayout(const QCborMap &object, const KeyLayout &layout)
{
    // Equal sizes let the loop below advance both iterators together while testing only one of
    // them for the end.
    if (object.size() != layout.raw.size())
        return false;
    auto key = layout.raw.cbegin();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it, ++key)
        if (it.key() != *key)
            return false;
    return true;
}

// A reply repeats a few object shapes thousands of times, and reading a key out of an object makes a string of it:
// the last few layouts of each key count are kept per thread, most recently used first, and an object whose keys
// compare equal to one of them in place takes it.
std::shared_ptr<const KeyLayout> layoutOf(const QJsonObject &object, bool convert)
{
    constexpr qsizetype maxCachedKeys = 16;
    const qsizetype size = object.size();
    // Objects with more keys get a fresh layout each time, which keeps the cache at a fixed size.
    if (size > maxCachedKeys)
        return readLayout(object, convert);
    using Recent = std::array<std::shared_ptr<const KeyLayout>, 4>;
    thread_local std::array<Recent, 2 * (maxCachedKeys + 1)> cache;
    // Rows 0 to 16 hold plain layouts and rows 17 to 33 converted ones, so a three-key object
    // under conversion uses row 20. They must stay apart, since the same raw keys are presented
    // differently in the two modes.
    Recent &recent = cache[size_t((convert ? maxCachedKeys + 1 : 0) + size)];
    const QCborMap map = QCborMap::fromJsonObject(object);
    // New layouts enter at the front, so empty places are all at the back and the first empty one
    // ends the search.
    for (auto it = recent.begin(); it != recent.end() && *it; ++it) {
        if (hasLayout(map, **it)) {
            // Moves the hit to the front and the ones before it back by one: A B C D with a hit on
            // C becomes C A B D.
            std::rotate(recent.begin(), it, it + 1);
            return recent.front();
        }
    }
    // Brings the least recently used layout to the front, where the next line replaces it: A B C D
    // becomes D A B C, then the new one, A, B, C. Containers still using the dropped layout keep
    // it alive through their shared pointer.
    std::rotate(recent.begin(), recent.end() - 1, recent.end());
    recent.front() = readLayout(object, convert);
    return recent.front();
}

} // namespace

KeyedContainer::KeyedContainer(const QJsonObject &object, const DecodingOptions &options)
    : opts(&options)
    , object(object)
    , layout(layoutOf(object, options.keys == KeyDecodingStrategy::convertFromSnakeCase))
{
}

qsizetype KeyedContainer::indexOf(const QString &key) const
{
    // Expects the key in the presented form: under snake-case conversion "authorId" is found and
    // "author_id" is not. Comparing lengths first skips most of the string comparisons.
    const qsizetype size = key.size();
    for (const auto &entry : layout->keys)
        if (entry.first.size() == size && entry.first == key)
            return entry.second;
    return -1;
}

std::optional<QJsonValue> KeyedContainer::find(const QString &key) const
{
    // No result means the key is missing, while a present null comes back as a null value.
    // decode() depends on that difference to report keyNotFound or valueNotFound.
    const qsizetype at = indexOf(key);
    if (at < 0)
        return std::nullopt;
    return QJsonValue(object.constBegin()[at]);
}

QStringList KeyedContainer::allKeys() const
{
    QStringList keys;
    keys.reserve(layout->keys.size());
    for (const auto &entry : layout->keys)
        keys.append(entry.first);
    return keys;
}

bool KeyedContainer::decodeNil(const QString &key) const
{
    const std::optional<QJsonValue> v = find(key);
    return !v || v->isNull();
}

void KeyedContainer::throwAt(const QString &key, DecodingError error)
{
    // Prepending keeps the path outermost first, since the innermost container catches the failure
    // first: "authorId", then "[3]" in front of it, then "posts".
    error.codingPath.prepend(key);
    throw std::move(error);
}

Decoder KeyedContainer::decoder(const QString &key) const
{
    std::optional<QJsonValue> v = find(key);
    // Uses the owning constructor, because the value found is local to this call and a borrowed
    // one would dangle. A missing key reads as null, so the type itself decides whether that is
    // acceptable.
    return Decoder(v ? std::move(*v) : QJsonValue(QJsonValue::Null), *opts);
}

KeyedContainer KeyedContainer::nestedContainer(const QString &key) const
{
    const std::optional<QJsonValue> v = find(key);
    if (!v)
        throwAt(key, DecodingError::make(DecodingError::Kind::keyNotFound, QStringLiteral("No value for the key.")));
    if (!v->isObject())
        throwAt(key, DecodingError::make(DecodingError::Kind::typeMismatch, QStringLiteral("Expected an object.")));
    return KeyedContainer(v->toObject(), *opts);
}

UnkeyedContainer KeyedContainer::nestedUnkeyedContainer(const QString &key) const
{
    const std::optional<QJsonValue> v = find(key);
    if (!v)
        throwAt(key, DecodingError::make(DecodingError::Kind::keyNotFound, QStringLiteral("No value for the key.")));
    if (!v->isArray())
        throwAt(key, DecodingError::make(DecodingError::Kind::typeMismatch, QStringLiteral("Expected an array.")));
    return UnkeyedContainer(v->toArray(), *opts);
}

namespace {

// Declared ahead because objects and arrays nest in each other: freeFormMember calls this, and
// this reaches freeFormMember again through KeyedContainer::decodeAll.
JSONArray freeFormArray(const QJsonArray &array, qsizetype from, const DecodingOptions &options);

// No result stands for null, and decodeAll then leaves the key out. Whole numbers keep their
// integer type here, unlike in freeFormArray: 3 stays a qint64 as a member but becomes 3.0 as an
// element.
std::optional<QVariant> freeFormMember(const QJsonValue &v, const DecodingOptions &options)
{
    switch (v.type()) {
    case QJsonValue::Bool:
        return QVariant(v.toBool());
    case QJsonValue::String:
        return QVariant(v.toString());
    case QJsonValue::Double: {
        // The parser keeps whole numbers as 64-bit integers; those stay integers.
        const QVariant number = v.toVariant();
        if (number.typeId() == QMetaType::LongLong)
            return number;
        return QVariant(v.toDouble());
    }
    case QJsonValue::Object: {
        return QVariant(KeyedContainer(v.toObject(), options).decodeAll());
    }
    case QJsonValue::Array:
        return QVariant(freeFormArray(v.toArray(), 0, options));
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return std::nullopt;
}

// Starts at `from` so that decodeRest can take over in the middle of an array. Nulls are dropped,
// so positions may shift: [1, null, 2] gives two elements, 1.0 and 2.0.
JSONArray freeFormArray(const QJsonArray &array, qsizetype from, const DecodingOptions &options)
{
    JSONArray out;
    for (qsizetype i = from; i < array.size(); ++i) {
        const QJsonValue v = array.at(i);
        switch (v.type()) {
        case QJsonValue::Null:
        case QJsonValue::Undefined:
            break;
        case QJsonValue::Bool:
            out.append(v.toBool());
            break;
        case QJsonValue::Double:
            // In arrays every number is a fraction.
            out.append(v.toDouble());
            break;
        case QJsonValue::String:
            out.append(v.toString());
            break;
        case QJsonValue::Object:
            out.append(QVariant(KeyedContainer(v.toObject(), options).decodeAll()));
            break;
        case QJsonValue::Array:
            // The QVariant wrapper keeps the nested list as one element; QList::append given a
            // list would add its elements one by one and flatten the result.
            out.append(QVariant(freeFormArray(v.toArray(), 0, options)));
            break;
        }
    }
    return out;
}

} // namespace

JSONObject KeyedContainer::decodeAll() const
{
    JSONObject out;
    // Walks the layout and not the object, so the result has the presented keys, and of two
    // members that convert alike only the winning one appears. Nested objects get the same options
    // and thus the same key conversion.
    for (const auto &entry : layout->keys) {
        if (std::optional<QVariant> v = freeFormMember(object.constBegin()[entry.second], *opts))
            out.insert(entry.first, std::move(*v));
    }
    return out;
}

bool UnkeyedContainer::decodeNil()
{
    if (!isAtEnd() && items.at(index).isNull()) {
        ++index;
        return true;
    }
    return false;
}

JSONArray UnkeyedContainer::decodeRest()
{
    JSONArray out = freeFormArray(items, index, *opts);
    // Moves the cursor to the end, so a loop on isAtEnd() stops and a second call returns an empty
    // array.
    index = items.size();
    return out;
}

JSONObject UnkeyedContainer::decodeObject()
{
    if (isAtEnd())
        throwAtIndex(index, DecodingError::make(DecodingError::Kind::valueNotFound,
                                                QStringLiteral("Unkeyed container is at its end.")));
    const QJsonValue v = items.at(index);
    if (!v.isObject())
        throwAtIndex(index,
                     DecodingError::make(DecodingError::Kind::typeMismatch, QStringLiteral("Expected an object.")));
    // Advances only after the kind check, so a failed call leaves the cursor on the offending
    // element.
    ++index;
    return KeyedContainer(v.toObject(), *opts).decodeAll();
}

KeyedContainer UnkeyedContainer::nestedContainer()
{
    // The end of the array counts as a typeMismatch here, while decodeObject reports valueNotFound
    // for it.
    if (isAtEnd() || !items.at(index).isObject())
        throwAtIndex(index,
                     DecodingError::make(DecodingError::Kind::typeMismatch, QStringLiteral("Expected an object.")));
    return KeyedContainer(items.at(index++).toObject(), *opts);
}

UnkeyedContainer UnkeyedContainer::nestedUnkeyedContainer()
{
    if (isAtEnd() || !items.at(index).isArray())
        throwAtIndex(index,
                     DecodingError::make(DecodingError::Kind::typeMismatch, QStringLiteral("Expected an array.")));
    return UnkeyedContainer(items.at(index++).toArray(), *opts);
}

void UnkeyedContainer::throwAtIndex(qsizetype index, DecodingError error)
{
    error.codingPath.prepend(QStringLiteral("[%1]").arg(index));
    throw std::move(error);
}

// ---------------------------------------------------------------------------------------------------------------

bool Coding<bool>::decode(const Decoder &d)
{
    // Strict about the kind: 0, 1 or the text "true" is not accepted as a boolean.
    if (!d.value().isBool())
        d.typeMismatch("a boolean");
    return d.value().toBool();
}

QString Coding<QString>::decode(const Decoder &d)
{
    if (!d.value().isString())
        d.typeMismatch("a string");
    return d.value().toString();
}

qint64 JSONCodingDetail::decodeInteger(const Decoder &d, qint64 min, qint64 max)
{
    const QJsonValue &v = d.value();
    if (!v.isDouble())
        d.typeMismatch("a number");
    // 0 is also the answer for fractions and numbers beyond 64 bits, so check the double form for those.
    const qint64 n = v.toInteger(0);
    // Tells a real zero from the fallback: 2.5 gives n = 0 but a double of 2.5 and fails, while 0
    // is zero in both forms and passes.
    if (n == 0 && v.toDouble() != 0.0)
        Decoder::fail(DecodingError::Kind::dataCorrupted, QStringLiteral("The number is not a whole number in range."));
    // Keeps the cast in the calling template lossless. A 32-bit field refuses 3000000000, which is
    // above 2147483647; for a 64-bit field the limits cover all of n.
    if (n < min || n > max)
        Decoder::fail(DecodingError::Kind::dataCorrupted, QStringLiteral("The number does not fit the field."));
    return n;
}

double Coding<double>::decode(const Decoder &d)
{
    if (!d.value().isDouble())
        d.typeMismatch("a number");
    return d.value().toDouble();
}

void Coding<double>::encode(double v, Encoder &e)
{
    // JSON has no notation for infinity or NaN. Floats and dates are encoded through this function
    // too, so the check covers them as well.
    if (!std::isfinite(v))
        Encoder::fail(QStringLiteral("A number that is not finite cannot be written as JSON."));
    e.setValue(v);
}

QDateTime Coding<QDateTime>::decode(const Decoder &d)
{
    switch (d.options().dates) {
    case DateDecodingStrategy::secondsSinceReferenceDate:
        return JSONDates::fromReferenceSeconds(Coding<double>::decode(d));
    case DateDecodingStrategy::api: {
        const QString text = Coding<QString>::decode(d);
        // The quick reader goes first and the general parser gets whatever it declines, so
        // invalidDate is reported only after both have failed.
        if (std::optional<QDateTime> date = canonicalAPIDate(text))
            return *date;
        if (std::optional<QDateTime> date = StringExt::apiDate(text))
            return *date;
        Decoder::fail(DecodingError::Kind::invalidDate, QStringLiteral("The date is in none of the API forms."));
    }
    }
    Decoder::fail(DecodingError::Kind::dataCorrupted, QStringLiteral("Unknown date strategy."));
}

void Coding<QDateTime>::encode(const QDateTime &v, Encoder &e)
{
    if (!v.isValid())
        Encoder::fail(QStringLiteral("An invalid date cannot be written."));
    // Writes a number of reference seconds, not an API text, so the value reads back with
    // secondsSinceReferenceDate and not with the decoder from apiDecoder().
    Coding<double>::encode(JSONDates::toReferenceSeconds(v), e);
}

QUrl Coding<QUrl>::decode(const Decoder &d)
{
    // Strict mode refuses malformed text that Qt's tolerant mode would try to repair. An empty
    // text fails as well, because an empty QUrl is not valid.
    const QUrl url(Coding<QString>::decode(d), QUrl::StrictMode);
    if (!url.isValid())
        Decoder::fail(DecodingError::Kind::dataCorrupted, QStringLiteral("Invalid URL string."));
    return url;
}

QByteArray Coding<QByteArray>::decode(const Decoder &d)
{
    const QString text = Coding<QString>::decode(d);
    // Without the abort option Qt skips characters outside the Base64 alphabet and returns
    // whatever is left, so damaged text would pass as data.
    auto result = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        Decoder::fail(DecodingError::Kind::dataCorrupted, QStringLiteral("Encountered Data is not valid Base64."));
    return *result;
}

QJsonObject Coding<QJsonObject>::decode(const Decoder &d)
{
    if (!d.value().isObject())
        d.typeMismatch("an object");
    return d.value().toObject();
}

JSONObject Coding<JSONObject>::decode(const Decoder &d)
{
    const QJsonValue &v = d.value();
    // The two sources differ in result: under the API decoder an embedded {"post_id": 1, "x":
    // null} gives postId alone, while the same object as text keeps post_id and the null x.
    if (v.isString()) {
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(v.toString().toUtf8(), &error);
        if (error.error != QJsonParseError::NoError)
            Decoder::fail(DecodingError::Kind::dataCorrupted, QStringLiteral("The text is not valid JSON."));
        if (!doc.isObject())
            Decoder::fail(DecodingError::Kind::typeMismatch, QStringLiteral("The JSON text is not an object."));
        // As the parser gives it: nulls kept, keys as written.
        return doc.object().toVariantMap();
    }
    return d.container().decodeAll();
}

namespace {

// Only what JSON can represent: the free-form kinds, nested to any depth.
bool isJSONRepresentable(const QVariant &v)
{
    // Works as an allow list, because QJsonValue's conversion from a variant turns many other
    // types into text or null without an error. Unlisted types, an invalid QVariant included, make
    // the whole value fail.
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::QString:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Nullptr:
        return true;
    case QMetaType::Double:
    case QMetaType::Float:
        return std::isfinite(v.toDouble());
    case QMetaType::QVariantMap: {
        const QVariantMap map = v.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            if (!isJSONRepresentable(it.value()))
                return false;
        return true;
    }
    case QMetaType::QVariantList: {
        const QVariantList list = v.toList();
        for (const QVariant &item : list)
            if (!isJSONRepresentable(item))
                return false;
        return true;
    }
    default:
        return false;
    }
}

} // namespace

void Coding<JSONObject>::encode(const JSONObject &v, Encoder &e)
{
    if (!isJSONRepresentable(QVariant(v)))
        Encoder::fail(QStringLiteral("The object holds a value that JSON cannot represent."));
    // Only the outermost object becomes text; objects nested in it are part of that text. The
    // string branch of decode reads this form back.
    e.setValue(QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(v)).toJson(QJsonDocument::Compact)));
}

JSONArray Coding<JSONArray>::decode(const Decoder &d)
{
    if (!d.value().isArray())
        d.typeMismatch("an array");
    return freeFormArray(d.value().toArray(), 0, d.options());
}

void Coding<JSONArray>::encode(const JSONArray &v, Encoder &e)
{
    if (!isJSONRepresentable(QVariant(v)))
        Encoder::fail(QStringLiteral("The array holds a value that JSON cannot represent."));
    // Unlike an object, a free-form array is set as a real JSON array and not as text.
    e.setValue(QJsonArray::fromVariantList(v));
}

// ---------------------------------------------------------------------------------------------------------------

KeyedEncodingContainer Encoder::container()
{
    // The container refers to this encoder and hands over its object when it is destroyed, so it
    // must go out of scope before the value is taken. An object with no keys written still arrives
    // as {}.
    return KeyedEncodingContainer(*this);
}

UnkeyedEncodingContainer Encoder::unkeyedContainer()
{
    return UnkeyedEncodingContainer(*this);
}

void Encoder::fail(const QString &description)
{
    EncodingError error;
    error.debugDescription = description;
    throw error;
}

JSONDecoder JSONDecoder::apiDecoder()
{
    JSONDecoder decoder;
    decoder.keyDecodingStrategy = KeyDecodingStrategy::convertFromSnakeCase;
    decoder.dateDecodingStrategy = DateDecodingStrategy::api;
    return decoder;
}

std::optional<QJsonValue> JSONDecoder::parse(const QByteArray &data)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
    if (error.error == QJsonParseError::NoError) {
        if (doc.isObject())
            return QJsonValue(doc.object());
        return QJsonValue(doc.array());
    }
    // A single value at the top (a bare number or text) is JSON too; the document parser only takes containers.
    const QByteArray trimmed = data.trimmed();
    // Text that opens like a container has already failed as one, so wrapping it could not help,
    // and empty input holds no value at all.
    if (trimmed.isEmpty() || trimmed.startsWith('{') || trimmed.startsWith('['))
        return std::nullopt;
    const QJsonDocument wrapped = QJsonDocument::fromJson(QByteArray("[") + trimmed + QByteArray("]"), &error);
    // The count matters because wrapping can make a list out of invalid input: "1,2" becomes
    // [1,2], which parses but is not a single value.
    if (error.error != QJsonParseError::NoError || wrapped.array().size() != 1)
        return std::nullopt;
    return wrapped.array().at(0);
}

QByteArray JSONEncoder::serialize(const QJsonValue &value)
{
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    if (value.isUndefined())
        return QByteArrayLiteral("null");
    // A single value: write it inside an array and cut the brackets.
    QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // For 42 the text is "[42]", four bytes, and taking two from position 1 leaves "42". This
    // relies on the compact format, which adds no spaces or line breaks around the value.
    return text.mid(1, text.size() - 2);
}
