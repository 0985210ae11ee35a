/*
 * Registers the post detail screen, the pager and the media screen as scenes, with one show segue,
 * from post detail to the media screen.
 */
#include "Talvik/PostDetail/PostDetailStoryboard.h"

#include "Talvik/PostDetail/MediaPageViewController.h"
#include "Talvik/PostDetail/MediaViewController.h"
#include "Talvik/PostDetail/PostDetailViewController.h"

std::shared_ptr<UIStoryboard> PostDetailStoryboard::makeStoryboard()
{
    return UIStoryboard::Builder(name())
        .scene<PostDetailViewController>()
        .scene<MediaPageViewController>()
        .scene<MediaViewController>()
        .show<PostDetailViewController, MediaViewController>()
        .build();
}
