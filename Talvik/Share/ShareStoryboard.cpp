#include "Talvik/Share/ShareStoryboard.h"

#include "Talvik/Share/Composer/SharePostsViewController.h"
#include "Talvik/Share/Pager/ShareMediaPageItemViewController.h"
#include "Talvik/Share/Pager/ShareMediaPageViewController.h"

std::shared_ptr<UIStoryboard> ShareStoryboard::makeStoryboard()
{
    return UIStoryboard::Builder(name())
        .scene<SharePostsViewController>()
        .scene<ShareMediaPageViewController>()
        .scene<ShareMediaPageItemViewController>()
        .show<SharePostsViewController, ShareMediaPageViewController>()
        .build();
}
