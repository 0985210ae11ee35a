/*
 * Checks the two stored lists of pending posts, the app's own and the share program's, and the id
 * counter that serves both. The fixture empties the store before each test, so counting starts
 * from zero and the lists start empty. Records are built by decoding a minimal JSON text and
 * setting fields on it, then written through the store's functions and read back, often as a list
 * of ids. Some tests write or read the stored bytes directly, to tell what is on disk from what
 * the functions report. The last one has a second process write to the same share list.
 */
#include "Core/Store/PendingPostStore.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QJsonArray>
#include <QProcess>
#include <QSet>

#include <limits>

namespace {

// Returns null when the text does not decode and also marks the test as failed, so a broken
// literal is reported with its text.
PendingPostPtr decoded(const char *json)
{
    auto post = JSONDecoder().decode<PendingPostPtr>(QByteArray(json));
    EXPECT_TRUE(post.isSuccess()) << json;
    return post.isSuccess() ? post.value() : nullptr;
}

PendingPostPtr record(qint64 id, std::optional<QString> file, std::optional<PendingPostStatus> status,
                      std::optional<qint64> mediaID = std::nullopt, std::optional<QString> text = std::nullopt,
                      std::optional<qint64> batchID = std::nullopt)
{
    // The id in the text is only there because a record without one does not decode. It is
    // replaced on the next line.
    auto post = decoded("{\"id\":0}");
    post->setId(id);
    post->setFile(file);
    post->setStatus(status);
    post->setMediaID(mediaID);
    post->setText(text);
    post->setBatchID(batchID);
    return post;
}

// Reduces a list to its ids in order, so that one comparison checks content, order and length.
QList<qint64> ids(const PendingPostStore::List &posts)
{
    QList<qint64> result;
    for (const auto &post : posts)
        result << post->id();
    return result;
}

class PendingPostStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Store::current().removeAllObjects();
        // The stored data and what is held in memory are cleared separately. Without the second
        // step, lists from an earlier test could show up in the next one.
        PendingPostStore::clearMemory();
    }
};

TEST_F(PendingPostStoreTest, RecordCodingKeepsOnlyWhatIsSet)
{
    const auto post = decoded(R"({"id":5})");
    EXPECT_EQ(post->id(), 5);
    EXPECT_FALSE(post->file() || post->fileType() || post->text() || post->status() || post->lastUpdate()
                 || post->retryCount() || post->batchID() || post->mediaID());
    // Fields that are not set are left out of the text and not written as null.
    EXPECT_EQ(JSONEncoder().encode(post).value(), QByteArray(R"({"id":5})"));

    const auto full = decoded(R"({"id":1,"file":"file:///a.png","fileType":"image","text":"hi","status":7,
        "lastUpdate":1.5,"retryCount":2,"batchID":3,"mediaID":4})");
    EXPECT_EQ(full->status(), PendingPostStatus::ombrine_waiting_submit);
    // Dates are stored as seconds since the start of 2001 UTC, which is 978307200 in Unix time. A
    // value of 1.5 therefore gives 978307201500 ms.
    EXPECT_EQ(full->lastUpdate()->toMSecsSinceEpoch(), 978307201500);
    const auto again = JSONDecoder().decode<PendingPostPtr>(JSONEncoder().encode(full).value()).value();
    EXPECT_EQ(again->lastUpdate(), full->lastUpdate());
    EXPECT_EQ(again->mediaID(), 4);

    // Refused are a missing or null id, the status values 0 and 8 on either side of the valid
    // ones, and a number given as text.
    for (const char *bad : {R"({"file":"x"})", R"({"id":1,"status":0})", R"({"id":1,"status":8})",
                            R"({"id":1,"mediaID":"4"})", R"({"id":null})"})
        EXPECT_TRUE(JSONDecoder().decode<PendingPostPtr>(QByteArray(bad)).isFailure()) << bad;
    // Two records are equal when their ids are, even if file and status differ.
    EXPECT_TRUE(*record(3, "a", std::nullopt) == *record(3, "b", PendingPostStatus::failed));
}

TEST_F(PendingPostStoreTest, IdsCountUpFromZeroOrFromTheLists)
{
    EXPECT_EQ(PendingPostStore::nextId(), 0);
    EXPECT_EQ(PendingPostStore::nextId(), 1);
    EXPECT_EQ(PendingPostStore::nextId(), 2);
    // The counter holds the last id handed out, not the next one, so after 0, 1 and 2 it reads 2.
    EXPECT_EQ(Store::current().data(CachingKey::pendingPostId()).value(), QByteArray(R"({"value":2})"));

    // Without a counter the next id comes from the lists. The largest id held is 7, in the share
    // list, so the next is 8 and not the 4 that the app's list alone would give.
    Store::current().removeObject(CachingKey::pendingPostId().value);
    PendingPostStore::setAll({record(3, "a", PendingPostStatus::waiting)});
    PendingPostStore::setOmbrineAll({record(7, "b", PendingPostStatus::ombrine_pending)});
    EXPECT_EQ(PendingPostStore::nextId(), 8);
    EXPECT_EQ(Store::current().primitive<qint64>(CachingKey::pendingPostId(), -1), 8);

    // When there is a counter it decides: 41 gives 42, although the lists end at 7.
    Store::current().setPrimitive(qint64(41), CachingKey::pendingPostId());
    EXPECT_EQ(PendingPostStore::nextId(), 42);
}

// -1 is a counter value like any other (it once also meant "no counter", so it was handed out twice), and past the
// largest id the count goes on with ids nobody holds instead of overflowing.
TEST_F(PendingPostStoreTest, IdsNeverRepeatAtEitherEndOfTheCounter)
{
    constexpr qint64 largest = std::numeric_limits<qint64>::max();
    struct Case {
        const char *name;
        std::optional<qint64> counter;
        QList<qint64> held;
        QList<qint64> next;
    };
    // From -3 the next id would be -2, which is held, so the count goes on to -1, 0 and 1. After
    // the largest id it starts over at 0 and skips held ids: with 0, 1 and 3 taken, it gives 2 and
    // then 4. A held largest id without a counter leads to the same search, where 0 is taken and 1
    // and 2 are free.
    const QList<Case> cases = {
        {"through -1", -3, {-2}, {-1, 0, 1}},
        {"past the largest id", largest - 1, {0, 1, 3}, {largest, 2, 4}},
        {"the largest id held, no counter", std::nullopt, {largest, 0}, {1, 2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Store::current().removeAllObjects();
        PendingPostStore::List held;
        for (const qint64 id : c.held)
            held << record(id, QStringLiteral("f%1").arg(id), PendingPostStatus::waiting);
        PendingPostStore::setAll(held);
        // Written only if the case has one, so the last case really starts without a counter.
        if (c.counter)
            Store::current().setPrimitive(*c.counter, CachingKey::pendingPostId());
        QList<qint64> next;
        for (qsizetype i = 0; i < c.next.size(); ++i)
            next << PendingPostStore::nextId();
        EXPECT_EQ(next, c.next);
        // The counter follows the last id handed out after the wrap as well, so it may go down.
        EXPECT_EQ(Store::current().data(CachingKey::pendingPostId()).value(),
                  QStringLiteral("{\"value\":%1}").arg(c.next.last()).toUtf8());
    }
}

// One record written badly (by another version, or half a write) must not make the list unreadable, or the next
// write would erase every other record.
TEST_F(PendingPostStoreTest, ACorruptRecordCostsOnlyItself)
{
    // Status 99 is not a known value, so the middle record cannot be decoded while its neighbours
    // can.
    Store::current().setData(CachingKey::pendingPosts(),
                             R"([{"id":1,"status":1},{"id":2,"status":99},{"id":3,"file":"f","status":4}])");
    EXPECT_EQ(ids(PendingPostStore::all()), QList<qint64>({1, 3}));
    PendingPostStore::append(record(4, "g", PendingPostStatus::waiting));
    EXPECT_EQ(ids(PendingPostStore::all()), QList<qint64>({1, 3, 4}));
    // Reads the stored list itself, to show that the append wrote records 1 and 3 back along with
    // the new one.
    EXPECT_EQ(ids(Store::current().object<PendingPostStore::List>(CachingKey::pendingPosts(), {})),
              QList<qint64>({1, 3, 4}));

    // A list that is no list at all reads as empty and is replaced by the next write.
    Store::current().setData(CachingKey::ombrinePendingPosts(), R"({"broken":true})");
    EXPECT_TRUE(PendingPostStore::ombrineAll().isEmpty());
    PendingPostStore::addOmbrinePost(record(5, "h", PendingPostStatus::ombrine_pending));
    EXPECT_EQ(ids(PendingPostStore::ombrineAll()), QList<qint64>({5}));
}

TEST_F(PendingPostStoreTest, ImportMovesNewFilesAndEmptiesTheShareList)
{
    // Importing with nothing stored must not fail, and it leaves both lists written as empty
    // arrays.
    PendingPostStore::importOmbrinePosts();
    EXPECT_EQ(Store::current().data(CachingKey::pendingPosts()).value(), QByteArray("[]"));
    EXPECT_EQ(Store::current().data(CachingKey::ombrinePendingPosts()).value(), QByteArray("[]"));

    PendingPostStore::setAll(
        {record(1, "a", PendingPostStatus::waiting), record(2, std::nullopt, PendingPostStatus::failed)});
    // Of these three only record 11 is taken over. Record 10 has file "a", which the app's list
    // already holds, and record 12 has no file.
    PendingPostStore::addOmbrinePosts({record(10, "a", PendingPostStatus::ombrine_pending),
                                       record(11, "b", PendingPostStatus::ombrine_retry),
                                       record(12, std::nullopt, PendingPostStatus::ombrine_pending)});
    PendingPostStore::importOmbrinePosts();
    const auto all = PendingPostStore::all();
    EXPECT_EQ(ids(all), QList<qint64>({1, 2, 11}));
    // The record is moved as it is, so it keeps the status it had in the share list.
    EXPECT_EQ(all.last()->status(), PendingPostStatus::ombrine_retry);
    EXPECT_TRUE(PendingPostStore::ombrineAll().isEmpty());
}

TEST_F(PendingPostStoreTest, ShareListAddsByFileAndRemovesByFile)
{
    // Both records are kept although they share a file, as the check looks at the list as it was
    // before the call. Record 3, added afterwards with the same file, is dropped.
    PendingPostStore::addOmbrinePosts(
        {record(1, "x", PendingPostStatus::ombrine_pending), record(2, "x", PendingPostStatus::ombrine_pending)});
    PendingPostStore::addOmbrinePost(record(3, "x", PendingPostStatus::ombrine_pending));
    EXPECT_EQ(ids(PendingPostStore::ombrineAll()), QList<qint64>({1, 2}));
    auto waiting = record(2, "x", PendingPostStatus::ombrine_waiting_submit);
    // Saving goes by id, so only record 2 changes its status and record 1, with the same file,
    // stays as it was.
    PendingPostStore::saveOmbrine(waiting);
    EXPECT_EQ(ids(PendingPostStore::ombrineWaitingSubmit()), QList<qint64>({2}));
    // Removing goes by file and ignores the id. No record has id 9, yet both with file "x" are
    // removed.
    PendingPostStore::removeOmbrinePost(record(9, "x", std::nullopt));
    EXPECT_TRUE(PendingPostStore::ombrineAll().isEmpty());
}

TEST_F(PendingPostStoreTest, ReadersFilterTheAppList)
{
    // Id 3 appears twice on purpose, once failed and once waiting, and record 4 has no status, so
    // that the filters and the deletion below meet both cases.
    PendingPostStore::setAll({
        record(1, "a", PendingPostStatus::uploading, 100, std::nullopt, 5),
        record(2, "b", PendingPostStatus::uploading, std::nullopt, QStringLiteral("t"), 5),
        record(3, "c", PendingPostStatus::failed, 300, QStringLiteral("u"), 5),
        record(4, "d", std::nullopt),
        record(5, "e", PendingPostStatus::waiting, 500, QStringLiteral("v"), 6),
        record(3, "f", PendingPostStatus::waiting),
    });
    const auto pending = PendingPostStore::allPending();
    // Only uploading records count as pending here, so 1 and 2 are returned. Of these only record
    // 1 has a media id and becomes a post object, with an empty text in place of the missing one.
    EXPECT_EQ(pending.first, QList<BatchPostObject>({{100, QString()}}));
    EXPECT_EQ(ids(pending.second), QList<qint64>({1, 2}));
    const auto batch = PendingPostStore::forBatchID(5);
    // For a batch a post object needs both a media id and a text, which only record 3 has. The
    // second list holds all records of the batch, the failed one included.
    EXPECT_EQ(batch.first, QList<BatchPostObject>({{300, QStringLiteral("u")}}));
    EXPECT_EQ(ids(batch.second), QList<qint64>({1, 2, 3}));
    EXPECT_EQ(ids(PendingPostStore::failed()), QList<qint64>({3}));
    EXPECT_EQ(PendingPostStore::countFailed(), 1);
    EXPECT_EQ(PendingPostStore::countWaitingOrUploading(), 4);
    // A record without a status counts as not failed, which makes five here against four waiting
    // or uploading.
    EXPECT_EQ(PendingPostStore::countNotFailed(), 5);

    // Deleting goes by id and takes both records numbered 3, whatever their file or status.
    PendingPostStore::deletePost(record(3, std::nullopt, std::nullopt));
    EXPECT_EQ(ids(PendingPostStore::all()), QList<qint64>({1, 2, 4, 5}));
    EXPECT_EQ(QString::fromUtf8(JSONEncoder().encode(pending.first).value()),
              QStringLiteral(R"([{"media_id":100,"text":""}])"));
}

TEST_F(PendingPostStoreTest, CreateAppendsWithAFreshId)
{
    const auto a = PendingPost::create("file:///a", "image", "caption", PendingPostStatus::waiting,
                                       QDateTime::currentDateTimeUtc(), 0, 0, std::nullopt);
    const auto b = PendingPost::create("file:///b", "video", std::nullopt, PendingPostStatus::waiting,
                                       QDateTime::currentDateTimeUtc(), 0, 0, std::nullopt);
    // Creating a record also appends it to the app's list, so no separate call to add it is
    // needed.
    EXPECT_EQ(ids(PendingPostStore::all()), QList<qint64>({a->id(), b->id()}));
    EXPECT_NE(a->id(), b->id());
    b->setStatus(PendingPostStatus::uploading);
    b->setMediaID(77);
    // The save finds the record by its id and updates it in place, so the list keeps its order and
    // b is still last.
    PendingPostStore::save(b);
    EXPECT_EQ(PendingPostStore::all().last()->mediaID(), 77);
}

// The share program adds its posts while the app adds its own to the same list: no record may be lost and no id
// may be handed out twice.
TEST_F(PendingPostStoreTest, TwoProcessesAppendingToTheShareListLoseNothing)
{
    const int perProcess = 60;
    QProcess share;
    share.start(QStringLiteral(STORE_WRITER_HELPER),
                {QStringLiteral("ombrine"), QStringLiteral("share"), QString::number(perProcess)});
    // Waits for the other process to start before the loop below begins, so that the two have a
    // chance to write at the same time.
    ASSERT_TRUE(share.waitForStarted());
    for (int i = 0; i < perProcess; ++i) {
        // No id is passed, so each record gets its own from the counter that both processes draw
        // on.
        PendingPostStore::addOmbrinePost(std::make_shared<PendingPost>(
            QStringLiteral("file:///app-%1").arg(i), QStringLiteral("image"), std::nullopt,
            PendingPostStatus::ombrine_pending, QDateTime::currentDateTimeUtc(), 0, std::nullopt, std::nullopt));
    }
    ASSERT_TRUE(share.waitForFinished(60000));
    // A failed helper stops the test here with its error output, before the counts below could be
    // mistaken for lost records.
    ASSERT_EQ(share.exitCode(), 0) << share.readAllStandardError().constData();

    const auto list = PendingPostStore::ombrineAll();
    QSet<qint64> distinctIds;
    QSet<QString> files;
    for (const auto &post : list) {
        distinctIds.insert(post->id());
        files.insert(*post->file());
    }
    // With 60 records from each side, all three counts must be 120. A lost write lowers the first,
    // a repeated file the second and an id given out twice the third.
    EXPECT_EQ(list.size(), 2 * perProcess);
    EXPECT_EQ(files.size(), 2 * perProcess);
    EXPECT_EQ(distinctIds.size(), 2 * perProcess);
    // Counting from 0, 120 records use the ids 0 to 119, so the next is 120. A higher number would
    // mean that ids had been skipped.
    EXPECT_EQ(PendingPostStore::nextId(), 2 * perProcess);
}

} // namespace
