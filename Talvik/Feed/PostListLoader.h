#pragma once

#include "Core/API/Provider/RequestScope.h"
#include "Core/API/TargetType/FeedAPI.h"
#include "Platform/Foundation/Guarded.h"
#include "Talvik/Feed/Paging.h"
#include "Talvik/Model/Post.h"

#include <QHash>
#include <QObject>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>

class APIUnauthorizedSegueable;
class FeedRecentErrorDelegate;

// The posts of one paged list (the feed, or one author's posts) and the loading of its pages from "/feed/recent".
// One request is in flight per list: an older page is not asked for while another load runs, and a first page
// supersedes whatever runs, so replies of older loads are dropped. It asks for the account logged in: a reply that
// arrives after that account has gone (a logout) is dropped as well and never reaches the list or the cache. Posts removed or changed
// while a load runs stay so in its reply, which was made before. The feed's list is the account's (`Account::feed()`);
// one author's list belongs to the screen that shows it.
class PostListLoader : public QObject, public FeedAPIConsumer {
    Q_OBJECT
public:
    // Success or failure of an accepted reply; a dropped reply calls nothing.
    using Completion = std::function<void(bool succeeded)>;

    struct Options {
        std::optional<qint64> authorID;
        // The feed keeps its first page as the recent-post cache.
        bool cachesFirstPage = false;
    };

    explicit PostListLoader(Options options);
    ~PostListLoader() override;

    QList<Post> posts;
    // Starts from the oldest post shown, or from now.
    std::shared_ptr<Paging> paging;

    bool isLoading() const;
    // An older page may be asked for: a cursor, paging not ended, and no load running.
    bool canLoadMore() const;

    // A first page (no date) or the older page before the date. The error delegate is the screen: it hears of a
    // refused page and, as `APIUnauthorizedSegueable`, of result 1001. Returns false when an older page was refused
    // because a load runs.
    bool reload(const std::optional<QDateTime> &before, const std::shared_ptr<FeedRecentErrorDelegate> &errorDelegate,
                Completion completion);

    // The cached first page, shown until a page comes; paging starts from its oldest post.
    void showCached();

    // After a logout: no posts, and the reply of a running load is dropped.
    void reset();

    // A post the server hid or deleted leaves the list; the reply of a load that runs meanwhile was made before the
    // removal, so it leaves the post out as well.
    void remove(qint64 id);
    // A post changed elsewhere replaces the listed post with its id, also in the reply of a load that runs meanwhile.
    void update(const Post &post);

signals:
    // An accepted reply, before the completion of the load that asked for it: the list changed when it succeeded.
    void loaded(bool succeeded);

private:
    // Every page asked for supersedes the one before: only the newest reply counts, and reset drops it too.
    NewestRequest newest;
    // Posts removed or changed while the running load was on its way.
    QSet<qint64> removedDuringLoad;
    QHash<qint64, Post> updatedDuringLoad;
    Options options;
    Platform::Lifetime lifetime;
};
