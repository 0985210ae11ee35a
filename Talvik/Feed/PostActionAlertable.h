#pragma once

#include "Core/API/TargetType/FeedAPI.h"
#include "Talvik/Model/Post.h"

#include <memory>
#include <optional>

class UIAlertController;
class UIViewController;

// The hide and delete menu of one post, for the screens that show a single post. Hide is offered for every post,
// delete only for the current user's own: both the post's author id and the current user's id must be known and
// equal. Confirming sends the request, leaves the screen at once, and once the server accepts removes the post from
// the cache and announces the removal.
class PostActionAlertable : public FeedAPIConsumer {
public:
    virtual std::optional<qint64> postID() const = 0;
    virtual std::optional<Post> optionalPost() const = 0;
    // The screen itself.
    virtual std::shared_ptr<UIViewController> postActionScreen() = 0;

    // The sheet as it is presented: Hide, Delete when offered, Cancel.
    std::shared_ptr<UIAlertController> makePostActionSheet();
    void showPostActionSheet();
    // The confirmation of one action; confirming runs the removal.
    std::shared_ptr<UIAlertController> makePostActionAlert(bool shouldDelete);

    // Whether the current user may delete the post.
    static bool isOwnPost(const std::optional<Post> &post);

private:
    void remove(bool shouldDelete);
};
