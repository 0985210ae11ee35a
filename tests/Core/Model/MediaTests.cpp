/*
 * Checks how media types, media records and post status numbers are read from JSON and written
 * back. The tables pair inputs with the expected value or with a marker for failure, and accepted
 * records are encoded and decoded again to show that their fields survive. Type names are not
 * preserved exactly, because several MIME types map to one enum value.
 */
#include "Core/API/Coding/JSONCoding.h"
#include "Core/Model/Enum/PendingPostStatus.h"
#include "Core/Model/Media.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

namespace {

TEST(MediaType, MimeRules)
{
    struct Case {
        const char *mime;
        std::optional<MediaType> type;
    };
    // The part before the slash decides, and its case matters: "image/png" is an image, but
    // "Image/jpeg" is refused. Direct conversion and the decoder have to agree on every row.
    for (const Case &c : {Case{"image/png", MediaType::image}, Case{"video/quicktime", MediaType::video},
                          Case{"audio/aac", MediaType::audio}, Case{"application/pdf", std::nullopt},
                          Case{"Image/jpeg", std::nullopt}, Case{"", std::nullopt}}) {
        EXPECT_EQ(MediaTypeExt::fromMime(QString::fromLatin1(c.mime)), c.type) << c.mime;
        const auto decoded = JSONDecoder().decode<MediaType>(QJsonValue(QString::fromLatin1(c.mime)));
        EXPECT_EQ(decoded.isSuccess(), c.type.has_value()) << c.mime;
    }
    EXPECT_EQ(JSONEncoder().encodeValue(MediaType::video).value(), QJsonValue("video/mp4"));
    // The subtype is lost on reading, so a PNG type is written back as "image/jpeg".
    EXPECT_EQ(JSONEncoder().encodeValue(JSONDecoder().decode<MediaType>(QJsonValue("image/png")).value()).value(),
              QJsonValue("image/jpeg"));
    EXPECT_EQ(fromRawValue<MediaType>("Audio"), std::nullopt);
    EXPECT_EQ(fromRawValue<MediaType>("image/jpeg"), std::nullopt);
    EXPECT_EQ(MediaTypeExt::fromKUTType(std::nullopt), std::nullopt);
    // An image identifier gives no type here, although the movie identifier below gives video.
    EXPECT_EQ(MediaTypeExt::fromKUTType(QStringLiteral("public.jpeg")), std::nullopt);
    EXPECT_EQ(MediaTypeExt::fromKUTType(QStringLiteral("public.movie")), MediaType::video);
}

TEST(Media, KeyComesFromMediaKeyFirst)
{
    struct Case {
        const char *json;
        const char *key; // null: the decoding fails
    };
    for (const Case &c : {
             // A textual media_key wins over key, while the number 5 in its place is passed over
             // and key is used. The record fails without either key, without an id or type, or
             // with an unsupported type.
             Case{R"({"id":1,"media_key":"mk","key":"k","type":"image/jpeg"})", "mk"},
             Case{R"({"id":1,"media_key":5,"key":"k","type":"image/jpeg"})", "k"},
             Case{R"({"id":1,"key":"k","type":"video/mp4","duration":2.5,"source":"s"})", "k"},
             Case{R"({"id":1,"type":"image/jpeg"})", nullptr},
             Case{R"({"key":"k","type":"image/jpeg"})", nullptr},
             Case{R"({"id":1,"key":"k"})", nullptr},
             Case{R"({"id":1,"key":"k","type":"text/plain"})", nullptr},
         }) {
        const auto media = JSONDecoder::apiDecoder().decode<Media>(QByteArray(c.json));
        if (!c.key) {
            EXPECT_TRUE(media.isFailure()) << c.json;
            continue;
        }
        ASSERT_TRUE(media.isSuccess()) << c.json;
        EXPECT_EQ(media.value().key, QString::fromLatin1(c.key));
        // The second pass uses the plain coders, not apiDecoder(), so the key taken from "mk" must
        // survive a different configuration.
        const auto again = JSONDecoder().decode<Media>(JSONEncoder().encode(media.value()).value()).value();
        EXPECT_EQ(again.key, media.value().key);
        EXPECT_EQ(again.type, media.value().type);
        EXPECT_EQ(again.duration, media.value().duration);
        EXPECT_EQ(again.source, media.value().source);
    }
}

TEST(PendingPostStatus, NumbersRoundTripAndOthersFail)
{
    for (qint64 n = 1; n <= 7; ++n) {
        const auto status = JSONDecoder().decode<PendingPostStatus>(QJsonValue(n)).value();
        EXPECT_EQ(JSONEncoder().encodeValue(status).value(), QJsonValue(n));
    }
    // 0 and 8 are the nearest numbers outside the accepted range of 1 to 7.
    for (qint64 n : {0, 8})
        EXPECT_TRUE(JSONDecoder().decode<PendingPostStatus>(QJsonValue(n)).isFailure());
}

} // namespace
