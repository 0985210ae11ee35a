/*
 * Tests the JSON layer between model types and text: key conversion, typed decoding with error
 * paths, date forms, the stored form written by the encoder, and free-form objects and arrays.
 * Small local models supply the decode and encode functions that the coders call with a container.
 * Two setups run through the tests: apiDecoder() converts snake-case keys and reads API date
 * texts, while a plain JSONDecoder takes keys as they are and reads what JSONEncoder wrote.
 * Failures come back as a result holding a kind and a key path, except on a container used
 * directly, which throws.
 */
#include "Core/API/Coding/JSONCoding.h"
#include "Core/Extension/StringExt.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QTimeZone>

namespace {

// Covers a whole number, a required text and an optional text. Its key names are camel case, and
// the same ones serve API replies, whose keys are converted first, and the stored form.
struct Author {
    qint64 id = 0;
    QString firstName;
    std::optional<QString> photoKey;

    static Author decode(const Decoder &decoder)
    {
        const KeyedContainer c = decoder.container();
        // Values inside braces are evaluated from left to right, so when several are broken the
        // first one listed here is the one reported.
        return Author{c.decode<qint64>("id"), c.decode<QString>("firstName"), c.decodeIfPresent<QString>("photoKey")};
    }
    void encode(Encoder &encoder) const
    {
        KeyedEncodingContainer c = encoder.container();
        c.encode("id", id);
        c.encode("firstName", firstName);
        // Writes nothing when the value is empty, so the key is left out instead of holding null.
        c.encodeIfPresent("photoKey", photoKey);
    }
};

// Nests a list of models, which is what makes paths with an index such as authors[1].id possible.
struct Page {
    QList<Author> authors;
    QDateTime posted;
    int total = 0;

    static Page decode(const Decoder &decoder)
    {
        const KeyedContainer c = decoder.container();
        return Page{c.decode<QList<Author>>("authors"), c.decode<QDateTime>("posted"), c.decode<int>("commentsTotal")};
    }
};

// The arguments are raw JSON, not values, which is why the default date carries its own quotes.
// That lets a test put a number or an object where a text or a list belongs.
QByteArray page(const QByteArray &authors, const QByteArray &posted = "\"2019-05-01\"", const QByteArray &total = "3")
{
    return "{\"authors\":" + authors + ",\"posted\":" + posted + ",\"comments_total\":" + total + "}";
}

} // namespace

TEST(JSONCodingKeys, ConvertsSnakeCaseAsTheBackendKeysNeed)
{
    // Underscores at either end stay, those between words go. The first word becomes lower case
    // and later ones are capitalised: "_private_key" keeps its leading underscore, then joins
    // "private" and "Key". A key with no underscore between words is left alone, so "mediaKey"
    // keeps its capital. Doubled underscores inside count as one break, and a key of nothing but
    // underscores is unchanged.
    const std::pair<const char *, const char *> cases[] = {
        {"author_id", "authorId"},
        {"comments_total", "commentsTotal"},
        {"result", "result"},
        {"_private_key", "_privateKey"},
        {"trailing_key__", "trailingKey__"},
        {"Author_ID", "authorId"},
        {"a__b", "aB"},
        {"____", "____"},
        {"mediaKey", "mediaKey"},
        {"_single", "_single"},
        {"", ""},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(JSONCodingKeys::convertFromSnakeCase(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
}

TEST(JSONDecoder, DecodesNestedModelsWithConvertedKeys)
{
    // The photo key is null for one author and absent for the other; both are valid for an
    // optional member.
    const auto r = JSONDecoder::apiDecoder().decode<Page>(
        page(R"([{"id":9007199254740993,"first_name":"Ada","photo_key":null},{"id":-2,"first_name":"Ëva"}])"));
    ASSERT_TRUE(r) << r.error().description().toStdString();
    ASSERT_EQ(r.value().authors.size(), 2);
    // Beyond 2^53 the id must survive exactly.
    EXPECT_EQ(r.value().authors[0].id, 9007199254740993LL);
    EXPECT_EQ(r.value().authors[0].photoKey, std::nullopt);
    EXPECT_EQ(r.value().authors[1].firstName, QStringLiteral("Ëva"));
    EXPECT_EQ(r.value().total, 3);
}

TEST(JSONDecoder, FailuresNameTheKeyPath)
{
    struct Case {
        QByteArray body;
        DecodingError::Kind kind;
        QString path;
    };
    // The kind separates four situations: a key that is absent, a null where a value is required,
    // a value of the wrong JSON type, and a value of the right type that does not fit. So "1" is a
    // type mismatch, while 1.5 for a whole number is corrupted data, as is 3000000000, which
    // exceeds the largest 32-bit int, 2147483647. Indexes count from zero, and a failure at the
    // top level has an empty path.
    const Case cases[] = {
        {page(R"([{"id":1,"first_name":"A"},{"first_name":"B"}])"), DecodingError::Kind::keyNotFound, "authors[1].id"},
        {page(R"([{"id":"1","first_name":"A"}])"), DecodingError::Kind::typeMismatch, "authors[0].id"},
        {page(R"([{"id":1.5,"first_name":"A"}])"), DecodingError::Kind::dataCorrupted, "authors[0].id"},
        {page(R"([{"id":1,"first_name":null}])"), DecodingError::Kind::valueNotFound, "authors[0].firstName"},
        {page(R"([{"id":1,"first_name":"A","photo_key":7}])"), DecodingError::Kind::typeMismatch,
         "authors[0].photoKey"},
        // A key that keeps its underscores matches nothing: the field is camel case.
        {R"({"authors":[],"posted":"2019-05-01","comments__total_":1})", DecodingError::Kind::keyNotFound,
         "commentsTotal"},
        {page("[]", "\"2019-05-01\"", "3000000000"), DecodingError::Kind::dataCorrupted, "commentsTotal"},
        {page("[]", "\"05/01/2019\""), DecodingError::Kind::invalidDate, "posted"},
        {page("[]", "1556668800"), DecodingError::Kind::typeMismatch, "posted"},
        {page("{}"), DecodingError::Kind::typeMismatch, "authors"},
        {"[1,2]", DecodingError::Kind::typeMismatch, ""},
        {"<html>", DecodingError::Kind::dataCorrupted, ""},
        {"", DecodingError::Kind::dataCorrupted, ""},
    };
    for (const Case &c : cases) {
        const auto r = JSONDecoder::apiDecoder().decode<Page>(c.body);
        // Must stop here on an unexpected success, since the lines below read the error.
        ASSERT_FALSE(r) << c.body.constData();
        EXPECT_EQ(r.error().kind, c.kind) << c.body.constData() << " " << r.error().description().toStdString();
        EXPECT_EQ(r.error().path(), c.path) << c.body.constData();
    }
}

TEST(JSONDecoder, ReadsTheAPIDateForms)
{
    const auto utc = [](int y, int mo, int d, int h, int mi, int s) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone::utc());
    };
    // An empty expectation means that the text must be refused. Offsets are converted to UTC:
    // 09:26:53 at +01:00 is 08:26:53, and at -02:30 it is 11:56:53. An offset other than zero
    // needs the six fraction digits; without them "+00:00" is accepted and "+01:00" is not. Days
    // that do not exist, such as 30 February, are refused rather than rolled over.
    const std::pair<const char *, std::optional<QDateTime>> cases[] = {
        {"2019-05-01", utc(2019, 5, 1, 0, 0, 0)},
        {"2019-03-14T09:26:53.000000+01:00", utc(2019, 3, 14, 8, 26, 53)},
        {"2019-03-14T09:26:53.000000-02:30", utc(2019, 3, 14, 11, 56, 53)},
        {"2019-03-14T09:26:53.000000+00:00", utc(2019, 3, 14, 9, 26, 53)},
        {"2019-03-14T09:26:53+00:00", utc(2019, 3, 14, 9, 26, 53)},
        {"2019-03-14T09:26:53", utc(2019, 3, 14, 9, 26, 53)},
        // "Z" stands wherever "+00:00" may.
        {"2019-03-14T09:26:53.000000Z", utc(2019, 3, 14, 9, 26, 53)},
        {"2019-03-14T09:26:53Z", utc(2019, 3, 14, 9, 26, 53)},
        {"2019-03-14T09:26:53.123Z", std::nullopt},
        {"2019-03-14T09:26:53+00:00Z", std::nullopt},
        {"2019/03/14", std::nullopt},
        {"05/01/2019", std::nullopt},
        {"2019-02-30", std::nullopt},
        {"2019-03-14T25:26:53", std::nullopt},
        {"2019-03-14T09:26:53+01:00", std::nullopt},
    };
    for (const auto &[text, expected] : cases) {
        // Hands over a JSON value instead of a body, so the text needs no quotes and no parsing
        // step is involved.
        const auto r = JSONDecoder::apiDecoder().decode<QDateTime>(QJsonValue(QString::fromLatin1(text)));
        if (expected) {
            ASSERT_TRUE(r) << text;
            EXPECT_EQ(r.value(), *expected) << text;
        } else {
            ASSERT_FALSE(r) << text;
            EXPECT_EQ(r.error().kind, DecodingError::Kind::invalidDate) << text;
        }
    }
    // 2019-03-14T09:26:53.123456Z keeps its milliseconds, in both forms of UTC.
    for (const char *text : {"2019-03-14T09:26:53.123456+00:00", "2019-03-14T09:26:53.123456Z"}) {
        const auto ms = JSONDecoder::apiDecoder().decode<QDateTime>(QJsonValue(text));
        ASSERT_TRUE(ms) << text;
        // QDateTime holds no more than milliseconds, so of .123456 seconds the first three digits
        // remain.
        EXPECT_EQ(ms.value().time().msec(), 123) << text;
    }
}

// The decoder reads canonical texts itself for speed; it must agree with the string utilities on every text.
TEST(JSONDecoder, DatesAgreeWithTheStringUtilities)
{
    // Chosen near the edges of the accepted forms: leap days, the last and first microsecond of a
    // day, wrong separators, missing padding, and an offset in the wrong place.
    QStringList texts{"2024-02-29",
                      "2023-02-29",
                      "1970-01-01",
                      "2019-03-14T23:59:59.999999-11:30",
                      "2019-03-14T00:00:00.000001+14:00",
                      "2019-03-14T09:26:53+00:00",
                      "2019-03-14T09:26:53",
                      "2019-03-14T09:26:53Z",
                      "2019-03-14T09:26:53.999999Z",
                      "2019-03-14T09:26:53.12345xZ",
                      "2019-03-14T09:26:53+00:00Z",
                      "2019-03-14T09:26:53.123Z",
                      "2019-03-14 09:26:53Z",
                      "2019-03-14 09:26:53",
                      "2019-03-14T09:26:53.123+00:00",
                      "2019-03-14T09:26:53.000000+0100",
                      "+00:002019-03-14T09:26:53",
                      "2019-3-14",
                      "20190314",
                      "2019-03-14T24:00:00",
                      "2019-03-14T09:60:00",
                      "abcd-ef-gh",
                      ""};
    // Adds 58 generated texts, from 2020-01-01 into February 2021, with changing hours, minutes,
    // fractions and offsets. For day 7 the text is 2020-01-08T07:07:07.008638+07:30, the fraction
    // being 7 * 1234 padded to six digits.
    for (int day = 0; day < 400; day += 7)
        texts << QDate(2020, 1, 1).addDays(day).toString(Qt::ISODate)
                     + QStringLiteral("T%1:%2:07.%3+0%4:30")
                           .arg(day % 24, 2, 10, QLatin1Char('0'))
                           .arg(day % 60, 2, 10, QLatin1Char('0'))
                           .arg(day * 1234 % 1000000, 6, 10, QLatin1Char('0'))
                           .arg(day % 10);
    for (const QString &text : texts) {
        const auto decoded = JSONDecoder::apiDecoder().decode<QDateTime>(QJsonValue(text));
        const std::optional<QDateTime> expected = StringExt::apiDate(text);
        // Refusal by both sides counts as agreement, so texts that are not dates are useful here
        // as well. Values are compared only where there is one.
        ASSERT_EQ(bool(decoded), expected.has_value()) << text.toStdString();
        if (expected) {
            EXPECT_EQ(decoded.value(), *expected) << text.toStdString();
        }
    }
}

TEST(JSONEncoder, StoredFormRoundTripsAndDropsAbsentOptionals)
{
    // Uses the largest 64-bit id, which a double would round, and a name with quotes that have to
    // be escaped.
    const Author author{9223372036854775807LL, QStringLiteral("Zoë \"Z\""), std::nullopt};
    const auto text = JSONEncoder().encode(QList<Author>{author});
    ASSERT_TRUE(text);
    // Keys come out in alphabetical order, so "firstName" precedes "id" although encode writes the
    // id first. The empty photo key leaves no trace.
    EXPECT_EQ(text.value(), QByteArray(R"([{"firstName":"Zoë \"Z\"","id":9223372036854775807}])"));
    // The store's keys are read back without conversion.
    const auto back = JSONDecoder().decode<QList<Author>>(text.value());
    ASSERT_TRUE(back);
    EXPECT_EQ(back.value()[0].id, author.id);
    EXPECT_EQ(back.value()[0].firstName, author.firstName);

    // Dates are seconds since 2001-01-01 in the stored form.
    const QDateTime date(QDate(2001, 1, 1), QTime(0, 1, 0, 500), QTimeZone::utc());
    // One minute and 500 milliseconds after the reference date gives 60.5, so fractions of a
    // second survive in both directions.
    EXPECT_EQ(JSONEncoder().encode(date).value(), QByteArray("60.5"));
    EXPECT_EQ(JSONDecoder().decode<QDateTime>(QByteArray("60.5")).value(), date);

    // JSON has no way to write a NaN, so encoding must report a failure.
    EXPECT_FALSE(JSONEncoder().encode(std::numeric_limits<double>::quiet_NaN()));
}

TEST(JSONDecoder, UseJsonWritesOneLineWithDeclaredKeys)
{
    const QList<Author> authors{{1, QStringLiteral("A"), QStringLiteral("k")}, {2, QStringLiteral("B"), std::nullopt}};
    EXPECT_EQ(useJson(authors),
              QStringLiteral(R"([{"firstName":"A","id":1,"photoKey":"k"},{"firstName":"B","id":2}])"));
}

// ----------------------------------------------------------------------------------------------------------------
// Free-form values

namespace {

// Reads the same container twice: by named members, and as a whole into "all", which allows the
// two readings to be compared. Encoding writes "data" and nothing else, so the other two do not
// survive a round trip.
struct Holder {
    std::optional<JSONObject> data;
    std::optional<JSONArray> list;
    JSONObject all;

    static Holder decode(const Decoder &decoder)
    {
        const KeyedContainer c = decoder.container();
        return Holder{c.decodeIfPresent<JSONObject>("data"), c.decodeIfPresent<JSONArray>("list"), c.decodeAll()};
    }
    void encode(Encoder &encoder) const
    {
        KeyedEncodingContainer c = encoder.container();
        c.encodeIfPresent("data", data);
    }
};

// Holds one value of each kind plus a nested list. It is decoded once as an embedded object and
// once as text inside a string, and the two tests below expect different results from it.
const QByteArray mixedObject =
    R"({"flag":true,"whole":7,"fraction":1.5,"text":"hi","nothing":null,"inner_obj":{"the_list":[3,"x",null,false]}})";

} // namespace

TEST(JSONValueCoding, EmbeddedObjectFollowsTheEveryKeyRule)
{
    const auto r = JSONDecoder::apiDecoder().decode<Holder>("{\"data\":" + mixedObject + "}");
    ASSERT_TRUE(r) << r.error().description().toStdString();
    const JSONObject &data = *r.value().data;
    // The type of a number follows its value: 7 becomes a 64-bit integer and 1.5 a double.
    EXPECT_EQ(data.value("flag").typeId(), QMetaType::Bool);
    EXPECT_EQ(data.value("whole").typeId(), QMetaType::LongLong);
    EXPECT_EQ(data.value("fraction").typeId(), QMetaType::Double);
    EXPECT_EQ(data.value("text"), QVariant(QStringLiteral("hi")));
    // A null member is dropped from an embedded object, so it cannot be told apart from one that
    // was never sent.
    EXPECT_FALSE(data.contains("nothing"));
    // Embedded keys arrive converted; in arrays every number is a fraction and nulls are gone.
    const QVariantList list = data.value("innerObj").toMap().value("theList").toList();
    // The list was sent with four elements; the null is removed, and false, being a real value,
    // stays.
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].typeId(), QMetaType::Double);
    EXPECT_EQ(list[1], QVariant(QStringLiteral("x")));
    EXPECT_EQ(list[2], QVariant(false));
}

TEST(JSONValueCoding, ObjectInsideATextIsKeptAsParsed)
{
    QJsonObject outer;
    // Makes "data" a JSON string whose content is itself JSON, the same shape the encoder writes
    // for such an object.
    outer.insert("data", QString::fromUtf8(mixedObject));
    const auto r = JSONDecoder::apiDecoder().decode<Holder>(QJsonValue(outer));
    ASSERT_TRUE(r);
    const JSONObject &data = *r.value().data;
    // Unlike in an embedded object, the null is kept here, the keys inside keep their underscores,
    // and the 3 in the list remains an integer.
    EXPECT_TRUE(data.contains("nothing"));
    EXPECT_TRUE(data.value("nothing").isNull());
    const QVariantList list = data.value("inner_obj").toMap().value("the_list").toList();
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(list[0].typeId(), QMetaType::LongLong);
    // The every-key read of the same container keeps the text as text.
    EXPECT_EQ(r.value().all.value("data").typeId(), QMetaType::QString);
}

TEST(JSONValueCoding, PresenceAndFailures)
{
    // Absent and null are both fine, since the members are optional. A text is accepted for "data"
    // only if it parses to an object: "[1,2]" is valid JSON and still refused.
    const std::pair<QByteArray, bool> cases[] = {
        {R"({})", true},
        {R"({"data":null,"list":null})", true},
        {R"({"data":{},"list":[]})", true},
        {R"({"list":[[1,2],[3,4]]})", true},
        {R"({"data":5})", false},
        {R"({"data":"not json"})", false},
        {R"({"data":"[1,2]"})", false},
        {R"({"list":{}})", false},
    };
    for (const auto &[body, ok] : cases)
        EXPECT_EQ(bool(JSONDecoder::apiDecoder().decode<Holder>(body)), ok) << body.constData();

    const auto pairs = JSONDecoder().decode<Holder>(QByteArray(R"({"list":[[1,2],[3,4]]})"));
    // Numbers in a nested array are read as doubles too: the second pair is [3,4], and its first
    // element compares equal to 3.0.
    EXPECT_EQ(pairs.value().list->at(1).toList().at(0), QVariant(3.0));
}

TEST(JSONValueCoding, EncodedObjectReadsBack)
{
    Holder holder;
    // The integer is given as qint64, the type in which a whole number is read back.
    holder.data = JSONObject{{"a", QVariant(qint64(1))}, {"b", QVariantList{QStringLiteral("x"), true}}};
    const auto text = JSONEncoder().encode(holder);
    ASSERT_TRUE(text);
    // The object is written as a string holding escaped JSON, not as a nested object. Decoding
    // accepts that form, which is what closes the round trip below.
    EXPECT_EQ(text.value(), QByteArray(R"({"data":"{\"a\":1,\"b\":[\"x\",true]}"})"));
    const auto back = JSONDecoder().decode<Holder>(text.value());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back.value().data, *holder.data);

    // A date inside a free-form object is refused, and that one value fails the encoding of the
    // whole holder.
    holder.data = JSONObject{{"bad", QVariant(QDate(2020, 1, 1))}};
    EXPECT_FALSE(JSONEncoder().encode(holder));
}

TEST(JSONValueCoding, UnkeyedReadsRestAndObjects)
{
    const QJsonArray array = QJsonDocument::fromJson(R"([{"k_a":1}, null, 2, "t"])").array();
    // A container used directly gets no settings from a decoder, so the key conversion and date
    // form have to be given here.
    const DecodingOptions options{KeyDecodingStrategy::convertFromSnakeCase, DateDecodingStrategy::api};
    UnkeyedContainer c(array, options);
    // Reading an element moves the container forward, so decodeRest starts after this object. Of
    // the remaining null, 2 and "t" it drops the null and returns 2 as a double, which leaves the
    // container at its end.
    EXPECT_EQ(c.decodeObject(), (JSONObject{{"kA", QVariant(qint64(1))}}));
    EXPECT_EQ(c.decodeRest(), (JSONArray{2.0, QStringLiteral("t")}));
    EXPECT_TRUE(c.isAtEnd());
    // A new container on the same array starts at the first element again. After the object comes
    // the null, and asking for an object there throws instead of skipping ahead.
    UnkeyedContainer d(array, options);
    d.decodeObject();
    EXPECT_THROW(d.decodeObject(), DecodingError);
}
