#pragma once

#include "Core/Module/Notification/Notifiable.h"
#include "Talvik/Feed/PostNotificationNames.h"
#include "Talvik/Model/Post.h"

class UITableView;

// A screen that shows posts and hears when one changed elsewhere (`postUpdated` with the Post).
class PostUpdateNotifiable : public virtual Notifiable {
public:
    virtual void postWasUpdated(const Post &post) = 0;

    void registerForPostUpdateNotifications()
    {
        registerFor(NotificationNameExt::postUpdated(), [this](const Post &post) { postWasUpdated(post); });
    }
    void unregisterFromPostUpdateNotifications() { unregisterFrom(NotificationNameExt::postUpdated()); }
};

// A list screen: its table and the posts it shows, one row each.
class PostsTableViewUpdateNotifiable : public PostUpdateNotifiable {
public:
    virtual UITableView *postsTableView() const = 0;
    virtual QList<Post> &posts() = 0;
};
