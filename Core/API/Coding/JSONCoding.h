#pragma once

#include "Core/API/Coding/DecodingError.h"
#include "Platform/Foundation/Result.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUrl>
#include <QVarLengthArray>
#include <QVariant>

#include <limits>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

// Typed JSON coding over QJsonValue. A model is decodable when it has `static T decode(const Decoder &)` and
// encodable when it has `void encode(Encoder &) const`; other types specialise `Coding<T>`.
//
//     static Comment decode(const Decoder &decoder)
//     {
//         const auto c = decoder.container();
//         return Comment{c.decode<qint64>("id"), c.decode<QString>("text"), c.decodeIfPresent<Media>("media"), ...};
//     }
//
// Inside a model's decode a failure is thrown as DecodingError and carries its key path outwards; JSONDecoder
// catches it, so no exception leaves the decoder.

// Free-form JSON (a notification's `data`): an object is a map from text to values, an array a list of values.
// Values are bool, QString, qint64, double, JSONObject, JSONArray and, inside parsed text only, null.
using JSONObject = QVariantMap;
using JSONArray = QVariantList;

enum class KeyDecodingStrategy {
    useDefaultKeys,
    convertFromSnakeCase,
};

enum class DateDecodingStrategy {
    // A number of seconds since 2001-01-01 00:00:00 UTC, as the object store writes dates.
    secondsSinceReferenceDate,
    // A text in the API date forms (ten-character day, or a time with six fraction digits and an offset, or a
    // time without either); anything else is DecodingError::Kind::invalidDate.
    api,
};

enum class DateEncodingStrategy {
    secondsSinceReferenceDate,
};

namespace JSONCodingKeys {
// "author_id" -> "authorId"; leading and trailing underscores stay; a key without an inner underscore is unchanged.
QString convertFromSnakeCase(const QString &key);
} // namespace JSONCodingKeys

namespace JSONDates {
// Seconds between 1970-01-01 and 2001-01-01, the reference date of stored dates.
inline constexpr double referenceDateOffset = 978307200.0;
QDateTime fromReferenceSeconds(double seconds);
double toReferenceSeconds(const QDateTime &date);
} // namespace JSONDates

struct DecodingOptions {
    KeyDecodingStrategy keys = KeyDecodingStrategy::useDefaultKeys;
    DateDecodingStrategy dates = DateDecodingStrategy::secondsSinceReferenceDate;
};

template <typename T, typename Enable = void>
struct Coding;

class KeyedContainer;
class UnkeyedContainer;

namespace JSONCodingDetail {
struct KeyLayout;
}

// One JSON value being decoded, with the settings of the decoding run.
class Decoder {
public:
    Decoder(QJsonValue value, const DecodingOptions &options)
        : owned(std::move(value))
        , json(&owned)
        , opts(&options)
    {
    }
    // Reads a value that outlives the decoder in place; the containers decode their members this way.
    struct Borrow { };
    Decoder(Borrow, const QJsonValue &value, const DecodingOptions &options)
        : json(&value)
        , opts(&options)
    {
    }
    Decoder(const Decoder &other)
        : owned(other.owned)
        , json(other.json == &other.owned ? &owned : other.json)
        , opts(other.opts)
    {
    }
    Decoder &operator=(const Decoder &) = delete;

    const QJsonValue &value() const { return *json; }
    const DecodingOptions &options() const { return *opts; }

    // The value as an object; a typeMismatch when it is none.
    KeyedContainer container() const;
    // The value as an array; a typeMismatch when it is none.
    UnkeyedContainer unkeyedContainer() const;
    bool decodeNil() const { return json->isNull() || json->isUndefined(); }
    template <typename T>
    T decode() const
    {
        return Coding<T>::decode(*this);
    }

    [[noreturn]] static void fail(DecodingError::Kind kind, const QString &description);
    [[noreturn]] void typeMismatch(const char *expected) const;

private:
    QJsonValue owned;
    const QJsonValue *json;
    const DecodingOptions *opts;
};

// The keys of one JSON object, as the decoder presents them (converted from snake case under the API decoder).
class KeyedContainer {
public:
    KeyedContainer(const QJsonObject &object, const DecodingOptions &options);

    const DecodingOptions &options() const { return *opts; }
    bool contains(const QString &key) const { return indexOf(key) >= 0; }
    QStringList allKeys() const;

    // True when the key is missing or holds null.
    bool decodeNil(const QString &key) const;

    template <typename T>
    T decode(const QString &key) const
    {
        const std::optional<QJsonValue> v = find(key);
        if (!v)
            throwAt(key,
                    DecodingError::make(DecodingError::Kind::keyNotFound, QStringLiteral("No value for the key.")));
        return decodeValue<T>(key, *v);
    }

    // None when the key is missing or holds null; a value of the wrong kind still fails.
    template <typename T>
    std::optional<T> decodeIfPresent(const QString &key) const
    {
        const std::optional<QJsonValue> v = find(key);
        if (!v || v->isNull())
            return std::nullopt;
        return decodeValue<T>(key, *v);
    }

    // A decoder for the value under the key, for types that read it themselves.
    Decoder decoder(const QString &key) const;
    KeyedContainer nestedContainer(const QString &key) const;
    UnkeyedContainer nestedUnkeyedContainer(const QString &key) const;

    // A free-form object built from every key of this container: bool, text, whole number, fraction, object,
    // array, in that order of trial; a null is left out. Never fails.
    JSONObject decodeAll() const;

    // Adds the key to the path of a failure thrown while decoding its value.
    [[noreturn]] static void throwAt(const QString &key, DecodingError error);

private:
    template <typename T>
    T decodeValue(const QString &key, const QJsonValue &v) const
    {
        try {
            if (v.isNull() && !std::is_same_v<T, QJsonValue>)
                Decoder::fail(DecodingError::Kind::valueNotFound, QStringLiteral("Null where a value is required."));
            return Coding<T>::decode(Decoder(Decoder::Borrow{}, v, *opts));
        } catch (DecodingError &error) {
            throwAt(key, std::move(error));
        }
    }

    // The index of the member the key names; -1 for none.
    qsizetype indexOf(const QString &key) const;
    std::optional<QJsonValue> find(const QString &key) const;

    const DecodingOptions *opts;
    QJsonObject object;
    // The keys in the decoder's form and the member each names, shared by the objects of one shape.
    std::shared_ptr<const JSONCodingDetail::KeyLayout> layout;
};

// The elements of one JSON array, read front to back.
class UnkeyedContainer {
public:
    UnkeyedContainer(const QJsonArray &array, const DecodingOptions &options)
        : items(array)
        , opts(&options)
    {
    }

    qsizetype count() const { return items.size(); }
    qsizetype currentIndex() const { return index; }
    bool isAtEnd() const { return index >= items.size(); }

    // Consumes the current element when it is null.
    bool decodeNil();

    template <typename T>
    T decode()
    {
        if (isAtEnd())
            throwAtIndex(index, DecodingError::make(DecodingError::Kind::valueNotFound,
                                                    QStringLiteral("Unkeyed container is at its end.")));
        const qsizetype at = index;
        try {
            const QJsonValue v = items.at(at);
            if (v.isNull() && !std::is_same_v<T, QJsonValue>)
                Decoder::fail(DecodingError::Kind::valueNotFound, QStringLiteral("Null where a value is required."));
            T result = Coding<T>::decode(Decoder(Decoder::Borrow{}, v, *opts));
            ++index;
            return result;
        } catch (DecodingError &error) {
            throwAtIndex(at, std::move(error));
        }
    }

    // The remaining elements as a free-form array: nulls skipped, every number a fraction. Never fails.
    JSONArray decodeRest();
    // The current element as a free-form object; fails when it is not an object.
    JSONObject decodeObject();

    KeyedContainer nestedContainer();
    UnkeyedContainer nestedUnkeyedContainer();

    [[noreturn]] static void throwAtIndex(qsizetype index, DecodingError error);

private:
    QJsonArray items;
    const DecodingOptions *opts;
    qsizetype index = 0;
};

// ---------------------------------------------------------------------------------------------------------------
// Encoding

struct EncodingOptions {
    DateEncodingStrategy dates = DateEncodingStrategy::secondsSinceReferenceDate;
};

class KeyedEncodingContainer;
class UnkeyedEncodingContainer;

// One JSON value being written.
class Encoder {
public:
    explicit Encoder(const EncodingOptions &options)
        : opts(&options)
    {
    }
    Encoder(const Encoder &) = delete;
    Encoder &operator=(const Encoder &) = delete;

    const EncodingOptions &options() const { return *opts; }
    KeyedEncodingContainer container();
    UnkeyedEncodingContainer unkeyedContainer();
    template <typename T>
    void encode(const T &v)
    {
        Coding<T>::encode(v, *this);
    }
    void setValue(QJsonValue v) { json = std::move(v); }
    const QJsonValue &value() const { return json; }
    QJsonValue takeValue() { return std::exchange(json, QJsonValue()); }

    [[noreturn]] static void fail(const QString &description);

private:
    QJsonValue json;
    const EncodingOptions *opts;
};

class KeyedEncodingContainer {
public:
    explicit KeyedEncodingContainer(Encoder &encoder)
        : owner(&encoder)
    {
    }
    ~KeyedEncodingContainer() { flush(); }
    KeyedEncodingContainer(const KeyedEncodingContainer &) = delete;
    KeyedEncodingContainer &operator=(const KeyedEncodingContainer &) = delete;

    template <typename T>
    void encode(const QString &key, const T &v)
    {
        Encoder child(owner->options());
        try {
            Coding<T>::encode(v, child);
        } catch (EncodingError &error) {
            error.codingPath.prepend(key);
            throw;
        }
        object.insert(key, child.takeValue());
    }

    // Writes nothing when the value is absent.
    template <typename T>
    void encodeIfPresent(const QString &key, const std::optional<T> &v)
    {
        if (v)
            encode(key, *v);
    }

    void encodeNil(const QString &key) { object.insert(key, QJsonValue(QJsonValue::Null)); }

    // Hands the object written so far to the encoder; done by the destructor too.
    void flush() { owner->setValue(object); }

private:
    Encoder *owner;
    QJsonObject object;
};

class UnkeyedEncodingContainer {
public:
    explicit UnkeyedEncodingContainer(Encoder &encoder)
        : owner(&encoder)
    {
    }
    ~UnkeyedEncodingContainer() { flush(); }
    UnkeyedEncodingContainer(const UnkeyedEncodingContainer &) = delete;
    UnkeyedEncodingContainer &operator=(const UnkeyedEncodingContainer &) = delete;

    template <typename T>
    void encode(const T &v)
    {
        Encoder child(owner->options());
        try {
            Coding<T>::encode(v, child);
        } catch (EncodingError &error) {
            error.codingPath.prepend(QStringLiteral("[%1]").arg(array.size()));
            throw;
        }
        array.append(child.takeValue());
    }
    void flush() { owner->setValue(array); }

private:
    Encoder *owner;
    QJsonArray array;
};

// ---------------------------------------------------------------------------------------------------------------
// Coding of the basic types

// Models: static decode and member encode.
template <typename T, typename Enable>
struct Coding {
    static T decode(const Decoder &decoder) { return T::decode(decoder); }
    static void encode(const T &v, Encoder &encoder) { v.encode(encoder); }
};

template <>
struct Coding<bool> {
    static bool decode(const Decoder &d);
    static void encode(bool v, Encoder &e) { e.setValue(v); }
};

template <>
struct Coding<QString> {
    static QString decode(const Decoder &d);
    static void encode(const QString &v, Encoder &e) { e.setValue(v); }
};

// Whole numbers are read exactly as 64-bit integers (no detour through double); a fraction or a number outside
// the target type's range fails.
template <typename T>
struct Coding<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static T decode(const Decoder &d);
    static void encode(T v, Encoder &e) { e.setValue(QJsonValue(static_cast<qint64>(v))); }
};

namespace JSONCodingDetail {
qint64 decodeInteger(const Decoder &d, qint64 min, qint64 max);
}

template <typename T>
T Coding<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>>::decode(const Decoder &d)
{
    static_assert(sizeof(T) <= sizeof(qint64) && std::is_signed_v<T>, "signed integers up to 64 bits");
    return static_cast<T>(
        JSONCodingDetail::decodeInteger(d, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}

template <>
struct Coding<double> {
    static double decode(const Decoder &d);
    static void encode(double v, Encoder &e);
};

template <>
struct Coding<float> {
    static float decode(const Decoder &d) { return static_cast<float>(Coding<double>::decode(d)); }
    static void encode(float v, Encoder &e) { Coding<double>::encode(static_cast<double>(v), e); }
};

template <>
struct Coding<QDateTime> {
    static QDateTime decode(const Decoder &d);
    static void encode(const QDateTime &v, Encoder &e);
};

template <>
struct Coding<QUrl> {
    static QUrl decode(const Decoder &d);
    static void encode(const QUrl &v, Encoder &e) { e.setValue(v.toString(QUrl::FullyEncoded)); }
};

// Byte buffers travel as Base64 text.
template <>
struct Coding<QByteArray> {
    static QByteArray decode(const Decoder &d);
    static void encode(const QByteArray &v, Encoder &e) { e.setValue(QString::fromLatin1(v.toBase64())); }
};

template <>
struct Coding<QJsonValue> {
    static QJsonValue decode(const Decoder &d) { return d.value(); }
    static void encode(const QJsonValue &v, Encoder &e) { e.setValue(v); }
};

template <>
struct Coding<QJsonObject> {
    static QJsonObject decode(const Decoder &d);
    static void encode(const QJsonObject &v, Encoder &e) { e.setValue(v); }
};

// A free-form object is read from an embedded object (every-key rule) or from a string holding the object as
// JSON text (kept as the parser gives it); it is written as compact JSON text inside a string.
template <>
struct Coding<JSONObject> {
    static JSONObject decode(const Decoder &d);
    static void encode(const JSONObject &v, Encoder &e);
};

template <>
struct Coding<JSONArray> {
    static JSONArray decode(const Decoder &d);
    static void encode(const JSONArray &v, Encoder &e);
};

template <typename T>
struct Coding<QList<T>> {
    static QList<T> decode(const Decoder &d)
    {
        UnkeyedContainer c = d.unkeyedContainer();
        QList<T> out;
        out.reserve(c.count());
        while (!c.isAtEnd())
            out.append(c.template decode<T>());
        return out;
    }
    static void encode(const QList<T> &v, Encoder &e)
    {
        UnkeyedEncodingContainer c = e.unkeyedContainer();
        for (const T &item : v)
            c.encode(item);
    }
};

template <typename T>
struct Coding<std::vector<T>> {
    static std::vector<T> decode(const Decoder &d)
    {
        UnkeyedContainer c = d.unkeyedContainer();
        std::vector<T> out;
        out.reserve(static_cast<std::size_t>(c.count()));
        while (!c.isAtEnd())
            out.push_back(c.template decode<T>());
        return out;
    }
    static void encode(const std::vector<T> &v, Encoder &e)
    {
        UnkeyedEncodingContainer c = e.unkeyedContainer();
        for (const T &item : v)
            c.encode(item);
    }
};

// Closed vocabularies of the backend: coded as their raw value and decoded by exact match; any other value is
// dataCorrupted. Use as `template <> struct Coding<UserGender> : RawValueCoding<UserGender, QString,
// &userGenderFromRawValue, &rawValue> {};`.
template <typename T, typename Raw, std::optional<T> (*FromRaw)(const Raw &), Raw (*ToRaw)(T)>
struct RawValueCoding {
    static T decode(const Decoder &d)
    {
        const Raw raw = Coding<Raw>::decode(d);
        if (const std::optional<T> v = FromRaw(raw))
            return *v;
        Decoder::fail(DecodingError::Kind::dataCorrupted, QStringLiteral("Value outside the vocabulary."));
    }
    static void encode(T v, Encoder &e) { Coding<Raw>::encode(ToRaw(v), e); }
};

// ---------------------------------------------------------------------------------------------------------------
// Entry points

class JSONDecoder {
public:
    KeyDecodingStrategy keyDecodingStrategy = KeyDecodingStrategy::useDefaultKeys;
    DateDecodingStrategy dateDecodingStrategy = DateDecodingStrategy::secondsSinceReferenceDate;

    // The decoder of backend replies: keys from snake case, dates in the API forms. A new value at each use.
    static JSONDecoder apiDecoder();

    // Parses the bytes as JSON (objects, arrays or a single value); text that is not JSON is dataCorrupted.
    static std::optional<QJsonValue> parse(const QByteArray &data);

    template <typename T>
    Platform::Result<T, DecodingError> decode(const QByteArray &data) const;

    template <typename T>
    Platform::Result<T, DecodingError> decode(const QJsonValue &value) const
    {
        const DecodingOptions options{keyDecodingStrategy, dateDecodingStrategy};
        try {
            return Platform::Result<T, DecodingError>::success(
                Coding<T>::decode(Decoder(Decoder::Borrow{}, value, options)));
        } catch (DecodingError &error) {
            return Platform::Result<T, DecodingError>::failure(std::move(error));
        }
    }
};

class JSONEncoder {
public:
    DateEncodingStrategy dateEncodingStrategy = DateEncodingStrategy::secondsSinceReferenceDate;

    template <typename T>
    Platform::Result<QJsonValue, EncodingError> encodeValue(const T &value) const
    {
        const EncodingOptions options{dateEncodingStrategy};
        Encoder encoder(options);
        try {
            Coding<T>::encode(value, encoder);
        } catch (EncodingError &error) {
            return Platform::Result<QJsonValue, EncodingError>::failure(std::move(error));
        }
        return Platform::Result<QJsonValue, EncodingError>::success(encoder.takeValue());
    }

    // Compact JSON text, keys as the types declare them.
    template <typename T>
    Platform::Result<QByteArray, EncodingError> encode(const T &value) const
    {
        return encodeValue(value).map([](const QJsonValue &v) { return JSONEncoder::serialize(v); });
    }

    static QByteArray serialize(const QJsonValue &value);
};

template <typename T>
Platform::Result<T, DecodingError> JSONDecoder::decode(const QByteArray &data) const
{
    std::optional<QJsonValue> value = parse(data);
    if (!value)
        return Platform::Result<T, DecodingError>::failure(
            DecodingError::make(DecodingError::Kind::dataCorrupted, QStringLiteral("The data is not valid JSON.")));
    return decode<T>(*value);
}

// The JSON text of an encodable value (keys as declared, compact), for a form field that carries a list or a
// record; none when the value cannot be encoded.
template <typename T>
std::optional<QString> useJson(const T &value)
{
    Platform::Result<QByteArray, EncodingError> r = JSONEncoder().encode(value);
    if (!r)
        return std::nullopt;
    return QString::fromUtf8(r.value());
}
