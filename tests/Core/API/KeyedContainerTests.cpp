#include "Core/API/Coding/JSONCoding.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

// The containers convert keys through a fast path and a per-thread memory: every key must come out as the general
// conversion makes it, also when the same key is met again and for keys outside ASCII.
TEST(KeyedContainer, KeysComeOutAsTheGeneralConversionMakesThem)
{
    const QStringList keys = {"author_id", "AUTHOR_ID", "_private_key", "trailing__",     "a__b",     "x_1_y",
                              "__",        "_",         "plain",        "Mixed_Case_KEY", "ÉTÉ_ÜBER", "straße_groß",
                              "a_b_c_d_e", "id"};
    QJsonObject object;
    for (const QString &key : keys)
        object.insert(key, key);
    const DecodingOptions options{KeyDecodingStrategy::convertFromSnakeCase, DateDecodingStrategy::api};
    for (int round = 0; round < 2; ++round) {
        const KeyedContainer c(object, options);
        for (const QString &key : keys) {
            const QString converted = JSONCodingKeys::convertFromSnakeCase(key);
            ASSERT_TRUE(c.contains(converted)) << key.toStdString();
        }
    }
}

// Two keys that convert alike: the later in the object wins, at the place of the first, and no key is listed twice.
TEST(KeyedContainer, LaterOfTwoKeysThatConvertAlikeWins)
{
    const auto object =
        QJsonDocument::fromJson(R"({"authorId":1,"author_id":2,"Author_Id":3,"text":"t","zeta":true})").object();
    const DecodingOptions options{KeyDecodingStrategy::convertFromSnakeCase, DateDecodingStrategy::api};
    const KeyedContainer c(object, options);
    EXPECT_EQ(c.allKeys(), (QStringList{"authorId", "text", "zeta"}));
    // The object's own order decides which is later.
    int expected = 0;
    for (auto it = object.constBegin(); it != object.constEnd(); ++it)
        if (JSONCodingKeys::convertFromSnakeCase(it.key()) == "authorId")
            expected = it.value().toInt();
    EXPECT_EQ(c.decode<int>("authorId"), expected);
}

// Containers share what they learnt of one object's keys with later objects of the same keys: objects whose keys
// differ in one letter, in case only, or only in how they convert, and more shapes of one key count than are
// remembered, must each be read by their own keys, under either key strategy.
TEST(KeyedContainer, ObjectsOfOneKeyCountAreReadByTheirOwnKeys)
{
    struct Case {
        const char *json;
        QStringList keys;
    };
    const Case cases[] = {
        {R"({"author_id":1,"text":2})", {"authorId", "text"}},   {R"({"author_ie":1,"text":2})", {"authorIe", "text"}},
        {R"({"Author_id":1,"text":2})", {"authorId", "text"}},   {R"({"authorId":1,"author_id":2})", {"authorId"}},
        {R"({"author_id":1,"texts":2})", {"authorId", "texts"}}, {R"({"a":1,"b":2})", {"a", "b"}},
        {R"({"author_id":1,"text":2})", {"authorId", "text"}},
    };
    const DecodingOptions converting{KeyDecodingStrategy::convertFromSnakeCase, DateDecodingStrategy::api};
    const DecodingOptions plain{KeyDecodingStrategy::useDefaultKeys, DateDecodingStrategy::api};
    for (int round = 0; round < 3; ++round) {
        for (const Case &c : cases) {
            const QJsonObject object = QJsonDocument::fromJson(c.json).object();
            EXPECT_EQ(KeyedContainer(object, converting).allKeys(), c.keys) << c.json;
            EXPECT_EQ(KeyedContainer(object, plain).allKeys(), object.keys()) << c.json;
            int last = 0;
            for (auto it = object.constBegin(); it != object.constEnd(); ++it)
                if (JSONCodingKeys::convertFromSnakeCase(it.key()) == c.keys.front())
                    last = it.value().toInt();
            EXPECT_EQ(KeyedContainer(object, converting).decode<int>(c.keys.front()), last) << c.json;
        }
    }
}
