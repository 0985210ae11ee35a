/*
 * Keeps two lists of posts and an id counter as JSON in the object store, and answers queries by
 * filtering the lists. A list is changed inside a store transaction: it is decoded, altered and
 * written back whole. Reads of the app's list come from a mutex-guarded copy in memory that is
 * reread from the store after a change, while the share program's list is decoded anew for each
 * read. Records are matched by file when they enter or leave the share program's list, and by id
 * when they are replaced in either list or deleted from the app's.
 */
#include "Core/Store/PendingPostStore.h"

#include "Core/Log/Log.h"
#include "Core/Store/OmbrineHandOver.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMutex>
#include <QSet>

#include <algorithm>
#include <limits>

namespace {

using List = Store::PendingPostStore::List;

// Guards memoryCopy. It is not recursive, so refreshMemory must not be called while it is held.
QMutex memoryLock;
// No value means not loaded yet, which differs from a loaded list that is empty.
std::optional<List> memoryCopy;

// Decodes each record on its own: one record another version wrote badly must not cost the others.
List decodeList(const Platform::Result<QJsonValue, StoreError> &stored, const QString &key)
{
    List posts;
    if (stored.isFailure() || !stored.value().isArray())
        return posts;
    const QJsonArray array = stored.value().toArray();
    const JSONDecoder decoder;
    for (qsizetype i = 0; i < array.size(); ++i) {
        auto post = decoder.decode<PendingPostPtr>(array.at(i));
        if (post.isSuccess())
            posts.append(std::move(post).value());
        else
            Log::error(
                QStringLiteral("Skipping pending post %1 of %2: %3").arg(i).arg(key, post.error().description()));
    }
    return posts;
}

Platform::Result<Platform::Unit, StoreError> writeList(Store::Transaction &transaction, const CachingKey &key,
                                                       const List &posts)
{
    // Encoding comes first: when it fails, nothing is set, and the returned failure makes the
    // surrounding Store::write roll back.
    const auto json = JSONEncoder().encodeValue(posts);
    if (json.isFailure())
        return Platform::Result<Platform::Unit, StoreError>::failure(StoreError::encoding(json.error().description()));
    return transaction.setJson(key, json.value());
}

// Compares files rather than ids, which is how a record already handed over is recognised in the
// other list.
bool sameFile(const PendingPostPtr &a, const PendingPostPtr &b)
{
    return a->file() == b->file();
}

void refreshMemory()
{
    // The store is read before the lock is taken, so readers of the copy do not wait for the
    // database.
    const List posts = decodeList(Store::current().json(CachingKey::pendingPosts()), CachingKey::pendingPosts().value);
    QMutexLocker locker(&memoryLock);
    memoryCopy = posts;
}

// The ids in a stored list, read from the raw objects so that a record that no longer decodes still keeps its id
// from being handed out again.
QSet<qint64> idsIn(const Platform::Result<QJsonValue, StoreError> &stored)
{
    QSet<qint64> ids;
    if (stored.isFailure() || !stored.value().isArray())
        return ids;
    for (const QJsonValue &entry : stored.value().toArray()) {
        const QJsonValue id = entry.toObject().value(QStringLiteral("id"));
        if (id.isDouble())
            ids.insert(id.toInteger());
    }
    return ids;
}

// The stored counter: every number is one, -1 included; only a missing or unreadable one is none.
std::optional<qint64> counterIn(const Platform::Result<QJsonValue, StoreError> &stored)
{
    if (stored.isFailure() || !stored.value().isObject())
        return std::nullopt;
    // The counter is stored inside an object because nextId saves it that way: a value field of 41
    // gives 41.
    auto decoded = JSONDecoder().decode<qint64>(stored.value().toObject().value(QStringLiteral("value")));
    return decoded.isSuccess() ? std::optional<qint64>(decoded.value()) : std::nullopt;
}

// The id after `last` (after the largest in use when there is no counter, 0 when nothing is in use) that no record
// has; past the largest id the count goes on from 0, so it never overflows.
qint64 unusedIdAfter(std::optional<qint64> last, const QSet<qint64> &used)
{
    // With no counter and the ids 3 and 5 in use, 5 counts as the last one and 6 is handed out.
    if (!last && !used.isEmpty())
        last = *std::max_element(used.begin(), used.end());
    const auto after = [](qint64 id) { return id < std::numeric_limits<qint64>::max() ? id + 1 : 0; };
    qint64 id = last ? after(*last) : 0;
    // A counter of 7 with 8 and 9 in use gives 10. The set is finite, so the search ends.
    while (used.contains(id))
        id = after(id);
    return id;
}

} // namespace

void Store::PendingPostStore::updateList(const CachingKey &key, const std::function<void(List &)> &change)
{
    Store store = Store::current();
    // The write transaction begins before the list is read, so the other program cannot change the
    // list between this read and the write that follows.
    const auto written = store.write([&](Store::Transaction &transaction) {
        List posts = decodeList(transaction.json(key), key.value);
        change(posts);
        return writeList(transaction, key, posts);
    });
    if (written.isFailure())
        Log::error(QStringLiteral("Unable to save %1: %2").arg(key.value, written.error().message));
    // Only the app's list has a copy in memory. It is reread even after a failed write, so that it
    // shows what the store holds and not the change that was lost.
    if (key == CachingKey::pendingPosts())
        refreshMemory();
}

Store::PendingPostStore::List Store::PendingPostStore::all()
{
    {
        // The inner scope releases the lock before refreshMemory takes it again; holding it across
        // that call would deadlock.
        QMutexLocker locker(&memoryLock);
        if (memoryCopy)
            return *memoryCopy;
    }
    refreshMemory();
    QMutexLocker locker(&memoryLock);
    // clearMemory may run on another thread between the refresh and this lock, in which case the
    // result is an empty list.
    return memoryCopy.value_or(List());
}

void Store::PendingPostStore::setAll(const List &posts)
{
    updateList(CachingKey::pendingPosts(), [&](List &stored) { stored = posts; });
}

Store::PendingPostStore::List Store::PendingPostStore::ombrineAll()
{
    return decodeList(Store::current().json(CachingKey::ombrinePendingPosts()),
                      CachingKey::ombrinePendingPosts().value);
}

void Store::PendingPostStore::setOmbrineAll(const List &posts)
{
    updateList(CachingKey::ombrinePendingPosts(), [&](List &stored) { stored = posts; });
}

qint64 Store::PendingPostStore::nextId()
{
    std::optional<qint64> id;
    Store store = Store::current();
    const auto written = store.write([&](Store::Transaction &transaction) {
        // The counter and the ids of both lists are read in the transaction that saves the new
        // counter, so two programs drawing at once get different ids. A counter of 7 with 8 used
        // by the app and 9 by the share program yields 10, which is then saved.
        id = unusedIdAfter(counterIn(transaction.json(CachingKey::pendingPostId())),
                           idsIn(transaction.json(CachingKey::pendingPosts()))
                               + idsIn(transaction.json(CachingKey::ombrinePendingPosts())));
        const auto saved =
            transaction.setJson(CachingKey::pendingPostId(), QJsonObject{{QStringLiteral("value"), *id}});
        if (saved.isFailure())
            Log::error(QStringLiteral("Unable to save incrementing pending post id"));
        return Platform::Result<Platform::Unit, StoreError>::success({});
    });
    if (written.isFailure())
        Log::error(QStringLiteral("Unable to save incrementing pending post id"));
    if (!id) {
        // The store could not be opened for writing: hand out the id the lists give, as an unsaved counter would.
        id = unusedIdAfter(std::nullopt, idsIn(Store::current().json(CachingKey::pendingPosts()))
                                             + idsIn(Store::current().json(CachingKey::ombrinePendingPosts())));
    }
    return *id;
}

void Store::PendingPostStore::importOmbrinePosts()
{
    // A share program that still runs finishes its own records; the next activation imports what it leaves.
    const auto turn = OmbrineHandOver::tryImport();
    // The lock is held until the function returns, so no share program can get its run lock while
    // the lists are being moved.
    if (!turn) {
        Log::info(QStringLiteral("A share program is running; its posts are imported later."));
        refreshMemory();
        return;
    }
    Store store = Store::current();
    const auto written = store.write([&](Store::Transaction &transaction) {
        List app = decodeList(transaction.json(CachingKey::pendingPosts()), CachingKey::pendingPosts().value);
        const List ombrine =
            decodeList(transaction.json(CachingKey::ombrinePendingPosts()), CachingKey::ombrinePendingPosts().value);
        // Files are compared with the app's list as it was before the import. With A in the app's
        // list and A, B, B in the share program's, the result is A, B, B: the known A is left out
        // and both B records move.
        const List before = app;
        for (const PendingPostPtr &post : ombrine) {
            const bool known = std::any_of(before.begin(), before.end(),
                                           [&](const PendingPostPtr &mine) { return sameFile(mine, post); });
            if (!known)
                app.append(post);
        }
        const auto saved = writeList(transaction, CachingKey::pendingPosts(), app);
        // Returning the failure rolls back the transaction, so the share program's list stays as
        // it was and a later import can try again.
        if (saved.isFailure())
            return saved;
        // Emptying this list in the same transaction as the append means that a failure here also
        // undoes the append; a moved record is never left in both lists.
        return writeList(transaction, CachingKey::ombrinePendingPosts(), {});
    });
    if (written.isFailure())
        Log::error(QStringLiteral("Unable to import the share program's posts: %1").arg(written.error().message));
    refreshMemory();
}

void Store::PendingPostStore::reload()
{
    // The empty change still makes updateList write back the records that decode and then reread
    // the copy in memory.
    updateList(CachingKey::pendingPosts(), [](List &) {});
}

void Store::PendingPostStore::addOmbrinePost(const PendingPostPtr &post)
{
    addOmbrinePosts({post});
}

void Store::PendingPostStore::addOmbrinePosts(const List &posts)
{
    updateList(CachingKey::ombrinePendingPosts(), [&](List &stored) {
        // As in the import, only records stored before the call count as known; two new records
        // with the same file in one call are both added.
        const List before = stored;
        for (const PendingPostPtr &post : posts) {
            const bool known = std::any_of(before.begin(), before.end(),
                                           [&](const PendingPostPtr &mine) { return sameFile(mine, post); });
            if (!known)
                stored.append(post);
        }
    });
}

void Store::PendingPostStore::removeOmbrinePost(const PendingPostPtr &post)
{
    updateList(CachingKey::ombrinePendingPosts(), [&](List &stored) {
        // Matches by file, so every stored record with that file goes, whatever its id.
        stored.removeIf([&](const PendingPostPtr &mine) { return sameFile(mine, post); });
    });
}

void Store::PendingPostStore::save(const PendingPostPtr &post)
{
    updateList(CachingKey::pendingPosts(), [&](List &stored) {
        for (PendingPostPtr &mine : stored) {
            if (mine->id() == post->id()) {
                // The new record takes the old one's place, which keeps the order of the list.
                mine = post;
                return;
            }
        }
    });
}

void Store::PendingPostStore::saveOmbrine(const PendingPostPtr &post)
{
    updateList(CachingKey::ombrinePendingPosts(), [&](List &stored) {
        for (PendingPostPtr &mine : stored) {
            if (mine->id() == post->id()) {
                mine = post;
                return;
            }
        }
    });
}

void Store::PendingPostStore::append(const PendingPostPtr &post)
{
    updateList(CachingKey::pendingPosts(), [&](List &stored) { stored.append(post); });
}

void Store::PendingPostStore::deletePost(const PendingPostPtr &post)
{
    const qint64 id = post->id();
    updateList(CachingKey::pendingPosts(),
               [&](List &stored) { stored.removeIf([&](const PendingPostPtr &mine) { return mine->id() == id; }); });
}

Store::PendingPostStore::Pending Store::PendingPostStore::allPending()
{
    Pending result;
    for (const PendingPostPtr &post : all()) {
        if (post->status() != PendingPostStatus::uploading)
            continue;
        // A record without a media id has nothing to submit yet but is still returned below, so
        // the two lists can differ in length: three uploading records, one of them without a media
        // id, give two entries and three records.
        if (const auto mediaID = post->mediaID())
            result.first.append(BatchPostObject{*mediaID, post->text().value_or(QString())});
        result.second.append(post);
    }
    return result;
}

Store::PendingPostStore::Pending Store::PendingPostStore::forBatchID(qint64 id)
{
    Pending result;
    for (const PendingPostPtr &post : all()) {
        if (post->batchID() != id)
            continue;
        // Unlike allPending, a record without a text gets no entry here, and the status is not
        // looked at.
        if (post->mediaID() && post->text())
            result.first.append(BatchPostObject{*post->mediaID(), *post->text()});
        result.second.append(post);
    }
    return result;
}

Store::PendingPostStore::List Store::PendingPostStore::ombrineWaitingSubmit()
{
    List result;
    for (const PendingPostPtr &post : ombrineAll()) {
        if (post->status() == PendingPostStatus::ombrine_waiting_submit)
            result.append(post);
    }
    return result;
}

Store::PendingPostStore::List Store::PendingPostStore::failed()
{
    List result;
    for (const PendingPostPtr &post : all()) {
        if (post->status() == PendingPostStatus::failed)
            result.append(post);
    }
    return result;
}

qint64 Store::PendingPostStore::countFailed()
{
    return failed().size();
}

qint64 Store::PendingPostStore::countWaitingOrUploading()
{
    const List posts = all();
    // Narrower than countNotFailed, which also counts records in other states, such as
    // ombrine_waiting_submit.
    return std::count_if(posts.begin(), posts.end(), [](const PendingPostPtr &post) {
        return post->status() == PendingPostStatus::waiting || post->status() == PendingPostStatus::uploading;
    });
}

qint64 Store::PendingPostStore::countNotFailed()
{
    const List posts = all();
    return std::count_if(posts.begin(), posts.end(),
                         [](const PendingPostPtr &post) { return post->status() != PendingPostStatus::failed; });
}

void Store::PendingPostStore::clearMemory()
{
    // Only the copy goes; the stored list is untouched, and the next call of all() loads it again.
    QMutexLocker locker(&memoryLock);
    memoryCopy.reset();
}
