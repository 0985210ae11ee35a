#include "Core/Model/User.h"
#include "Talvik/Model/Post.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const char *feedPost = R"({
    "id": 42, "text": "Look", "author_id": 7, "posted": "2024-05-01T10:00:00", "comments_allowed": true,
    "comments_total": 2,
    "media": {"id": 9, "media_key": "abc", "type": "image/png"},
    "comments": [
        {"id": 31, "text": "newer", "author_id": 8, "posted": "2024-05-01T11:00:00"},
        {"id": 30, "text": "older", "author_id": 99, "posted": "2024-05-01T10:30:00.000000+02:00",
         "media": {"id": 10, "media_key": "v", "type": "audio/mp4"}}
    ]
})";

TEST(Post, DecodesAReplyAndResolvesAuthors)
{
    auto post = JSONDecoder::apiDecoder().decode<Post>(QByteArray(feedPost));
    ASSERT_TRUE(post.isSuccess()) << qPrintable(post.error().description());
    EXPECT_EQ(post.value().author, nullptr);
    const auto users = JSONDecoder::apiDecoder()
                           .decode<QList<UserPtr>>(QByteArray(R"([{"id":7,"firstname":"A"},{"id":8},{"id":7}])"))
                           .value();
    Post resolved = post.value();
    resolved.resolve(users);
    EXPECT_EQ(resolved.author, users[0]);
    ASSERT_EQ(resolved.comments.size(), 2);
    EXPECT_EQ(resolved.comments[0].id, 30);
    EXPECT_EQ(resolved.comments[0].author, nullptr);
    EXPECT_EQ(resolved.comments[1].author, users[1]);
    EXPECT_EQ(resolved.cachingKey().value, "Post:42");

    // The stored form keeps the resolved author and the held order of the comments.
    const auto stored = JSONDecoder().decode<Post>(JSONEncoder().encode(resolved).value());
    ASSERT_TRUE(stored.isSuccess()) << qPrintable(stored.error().description());
    EXPECT_EQ(stored.value().author->firstName(), "A");
    EXPECT_EQ(stored.value().comments[0].id, 30);
    EXPECT_EQ(stored.value().posted, resolved.posted);
    EXPECT_EQ(stored.value().comments[0].media->type, MediaType::audio);
}

TEST(Post, WhatFailsTheReply)
{
    const QJsonObject good = QJsonDocument::fromJson(feedPost).object();
    for (const char *missing : {"comments", "media", "posted", "comments_total", "text"}) {
        QJsonObject broken = good;
        broken.remove(QLatin1String(missing));
        EXPECT_TRUE(JSONDecoder::apiDecoder().decode<Post>(QJsonValue(broken)).isFailure()) << missing;
    }
    QJsonObject badMedia = good;
    badMedia["media"] = QJsonObject{{"id", 1}, {"key", "k"}, {"type", "application/pdf"}};
    const auto failed = JSONDecoder::apiDecoder().decode<QList<Post>>(QJsonValue(QJsonArray{good, badMedia}));
    ASSERT_TRUE(failed.isFailure());
    EXPECT_EQ(failed.error().path(), QStringLiteral("[1].media.type"));
    QJsonObject nullAuthor = good;
    nullAuthor["author"] = QJsonValue::Null;
    EXPECT_TRUE(JSONDecoder::apiDecoder().decode<Post>(QJsonValue(nullAuthor)).isSuccess());
}

TEST(Post, RemoveFromListTakesOnlyTheFirstMatch)
{
    Post a = JSONDecoder::apiDecoder().decode<Post>(QByteArray(feedPost)).value();
    Post b = a;
    b.summary = QStringLiteral("same id");
    Post c = a;
    c.id = 43;
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == c);
    const QList<Post> left = Post::removeFromList({a, c, b}, 42);
    ASSERT_EQ(left.size(), 2);
    EXPECT_EQ(left[0].id, 43);
    EXPECT_EQ(left[1].summary, "same id");
    EXPECT_TRUE(Post::removeFromList({}, 1).isEmpty());
    EXPECT_EQ(Post::removeFromList({a, c}, 5).size(), 2);
}

} // namespace
