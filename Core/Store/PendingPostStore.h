#pragma once

#include "Core/Model/BatchPostObject.h"
#include "Core/Model/PendingPost.h"
#include "Core/Store/Store.h"

#include <QList>

#include <functional>
#include <utility>

// The pending-post lists of both programs and the counter that gives records their ids, in the shared store.
// Every read-modify-write of a list or of the counter is one store transaction, so the app and the share program
// never lose each other's changes and never draw the same id. A record that does not decode is skipped and logged;
// the others are kept.
class Store::PendingPostStore {
public:
    using List = QList<PendingPostPtr>;
    using Pending = std::pair<QList<BatchPostObject>, List>;

    // The app's list: an in-memory copy, loaded on first use and replaced after every write of the list.
    static List all();
    static void setAll(const List &posts);

    // The share program's list, read from the store every time.
    static List ombrineAll();
    static void setOmbrineAll(const List &posts);

    // The id for a new record: the stored counter plus one, or one more than the largest id in both lists when no
    // counter is stored (0 in a fresh container).
    static qint64 nextId();

    // Moves the share program's records whose file is not yet in the app's list to its end; empties the share list.
    // Nothing moves while a share program runs.
    static void importOmbrinePosts();
    static void reload();

    static void addOmbrinePost(const PendingPostPtr &post);
    static void addOmbrinePosts(const List &posts);
    static void removeOmbrinePost(const PendingPostPtr &post);

    // Write-backs by id: replace the first record with the record's id; nothing when none has it.
    static void save(const PendingPostPtr &post);
    static void saveOmbrine(const PendingPostPtr &post);
    // Appends a record to the app's list.
    static void append(const PendingPostPtr &post);
    // Removes every record of the app's list with the record's id.
    static void deletePost(const PendingPostPtr &post);

    // Submit entries of the uploading records that have a media id (empty text for none), and those records.
    static Pending allPending();
    // Entries of the batch's records that have both a media id and a text, and all the batch's records.
    static Pending forBatchID(qint64 id);
    static List ombrineWaitingSubmit();
    static List failed();
    static qint64 countFailed();
    static qint64 countWaitingOrUploading();
    static qint64 countNotFailed();

    // Forgets the in-memory copy; the next read loads the list from the store. Logout uses it.
    static void clearMemory();

private:
    static void updateList(const CachingKey &key, const std::function<void(List &)> &change);
};

// The name the rest of the core uses.
using PendingPostStore = Store::PendingPostStore;
