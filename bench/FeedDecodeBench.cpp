// Decoding a feed page into posts with the API decoder, beside a bare JSON parse of the same bytes.
#include "Talvik/Model/Post.h"
#include "bench/support/DecodeOverParse.h"

#include <benchmark/benchmark.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <chrono>

namespace {

// The decode target of the benchmarks below. It reads only `posts` and `users`; the reply's
// `result` is parsed as JSON but not looked up here.
struct FeedPage {
    QList<Post> posts;
    QList<UserPtr> users;

    static FeedPage decode(const Decoder &decoder)
    {
        const KeyedContainer c = decoder.container();
        FeedPage page{c.decode<QList<Post>>(QStringLiteral("posts")),
                      c.decode<QList<UserPtr>>(QStringLiteral("users"))};
        // Each post is resolved against the whole user list, so this has to wait until both lists
        // are decoded. The pass runs inside decode(), which makes it part of the measured time.
        for (Post &post : page.posts)
            post.resolve(page.users);
        return page;
    }
};

// Builds the reply as compact JSON: `postCount` posts with three comments each, and always eight
// users, so the size grows with the posts alone.
QByteArray feedPage(int postCount)
{
    QJsonArray posts;
    for (int i = 0; i < postCount; ++i) {
        QJsonArray comments;
        // With j below 10 the comment ids never collide: post 2 gets 20, 21 and 22. Their authors
        // are 100 to 102.
        for (int j = 0; j < 3; ++j)
            comments.append(QJsonObject{{"id", i * 10 + j},
                                        {"text", QStringLiteral("Comment %1 on a lovely photo").arg(j)},
                                        {"author_id", 100 + j},
                                        {"posted", "2024-05-01T10:30:00.000000+02:00"}});
        posts.append(QJsonObject{
            {"id", 1000 + i},
            {"text", QStringLiteral("Grandma's garden, day %1").arg(i)},
            {"author_id", 100 + i % 8},
            {"posted", "2024-05-01T10:00:00"},
            {"comments_allowed", true},
            {"comments_total", 3},
            {"media", QJsonObject{{"id", 5000 + i},
                                  {"media_key", QStringLiteral("mk%1").arg(i)},
                                  {"type", "image/jpeg"},
                                  {"source", "camera"}}},
            {"comments", comments},
        });
    }
    // The ids 100 to 107 cover every author used above, since posts take 100 + i % 8 (post 9 gets
    // 101). Change the two ranges together, or some posts will name a user the page does not have.
    QJsonArray users;
    for (int u = 0; u < 8; ++u)
        users.append(QJsonObject{{"id", 100 + u},
                                 {"firstname", "Ann"},
                                 {"lastname", "Berg"},
                                 {"email", "ann@example.org"},
                                 {"role", u == 0 ? "grandma" : "companion"},
                                 {"language", "en-GB"},
                                 {"media_key", "face"},
                                 {"editor", "1"}});
    return QJsonDocument(QJsonObject{{"result", 1000}, {"posts", posts}, {"users", users}})
        .toJson(QJsonDocument::Compact);
}

void BM_FeedPageDecodeIntoPosts(benchmark::State &state)
{
    // The page is built before the loop, so making the JSON is not timed.
    const QByteArray bytes = feedPage(int(state.range(0)));
    for (auto _ : state) {
        auto page = JSONDecoder::apiDecoder().decode<FeedPage>(bytes);
        if (!page)
            state.SkipWithError("decoding failed");
        benchmark::DoNotOptimize(page);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
    // Whole KiB, rounded down by the integer division.
    state.SetLabel(QStringLiteral("%1 KiB").arg(bytes.size() / 1024).toStdString());
}

// The baseline for the decoding above: the same bytes go through Qt's parser alone, so the
// difference between the two times is the cost of building the posts and users.
void BM_FeedPageBareJsonParse(benchmark::State &state)
{
    const QByteArray bytes = feedPage(int(state.range(0)));
    for (auto _ : state) {
        QJsonDocument document = QJsonDocument::fromJson(bytes);
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
    state.SetLabel(QStringLiteral("%1 KiB").arg(bytes.size() / 1024).toStdString());
}

// The counter `decode/parse` is the figure the feed's goal is about.
void BM_FeedPageDecodeOverParse(benchmark::State &state)
{
    decodeOverParse<FeedPage>(state, feedPage(int(state.range(0))), [](const FeedPage &) { return true; });
}

} // namespace

// The arguments are post counts. With manual time the library reports the durations handed to it
// for each iteration instead of timing the loop itself.
BENCHMARK(BM_FeedPageDecodeOverParse)->Arg(20)->Arg(1000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FeedPageDecodeIntoPosts)->Arg(20)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FeedPageBareJsonParse)->Arg(20)->Arg(1000)->Unit(benchmark::kMicrosecond);
