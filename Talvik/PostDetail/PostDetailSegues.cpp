/*
 * Gives a screen its input, choosing first by the destination's class and then by the exact type
 * held in `sender`.
 */
#include "Talvik/PostDetail/PostDetailSegues.h"

#include "Platform/UI/UIStoryboard.h"
#include "Talvik/PostDetail/MediaPageViewController.h"
#include "Talvik/PostDetail/MediaViewController.h"
#include "Talvik/PostDetail/PostDetailViewController.h"

void PostDetailSegues::prepare(UIStoryboardSegue &segue, const std::any &sender)
{
    UIViewController *destination = segue.destination();
    if (auto *detail = dynamic_cast<PostDetailViewController *>(destination)) {
        // The pointer form of any_cast gives null on a type mismatch instead of throwing, so an
        // unexpected sender leaves `data` untouched.
        if (const auto *data = std::any_cast<PostDetailData>(&sender))
            detail->data = *data;
        else if (const auto *post = std::any_cast<Post>(&sender))
            detail->data = PostDetailData{post->id, false, std::nullopt, *post};
        return;
    }
    if (auto *pager = dynamic_cast<MediaPageViewController *>(destination)) {
        if (const auto *pair = std::any_cast<std::pair<Post, bool>>(&sender))
            pager->initializeForFeed(pair->first, pair->second);
        else
            pager->initializeForFeed(std::nullopt);
        return;
    }
    if (auto *media = dynamic_cast<MediaViewController *>(destination)) {
        // This pair holds an optional post, unlike the pager's; a pair with a plain Post would not
        // match, and the screen would get no post.
        if (const auto *pair = std::any_cast<std::pair<std::optional<Post>, bool>>(&sender))
            media->data = *pair;
        else
            media->data = std::make_pair(std::optional<Post>(), false);
    }
}
