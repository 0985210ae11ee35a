#pragma once

#include "Core/Store/Store.h"
#include "Talvik/Model/Post.h"

#include <optional>

// The feed's first page on disk under "recentPosts", with an in-memory copy that is the account's and goes with it.
// After each write the copy is what the store then yields; a missing or unreadable entry reads as no posts. Logout
// removes the stored entry, and the copy goes with the account, so nothing of the previous account is shown from
// memory.
class Store::Post {
public:
    static QList<::Post> recentPosts();
    static void setRecentPosts(const QList<::Post> &posts);

    // The first cached post with the id; none for no id.
    static std::optional<::Post> from(std::optional<qint64> id);
    // Removes the first cached post with the id; writes nothing when none has it.
    static void remove(std::optional<qint64> id);
    static QList<::Post> fromAuthorID(qint64 authorID);
    static std::optional<qsizetype> getPostIndex(qint64 id);
    // Writes the post over the cached post with the same id; nothing when no cached post has it.
    static void update(const ::Post &post);

    // Forgets the in-memory copy; the next read loads the list from the store.
    static void clearMemory();
};
