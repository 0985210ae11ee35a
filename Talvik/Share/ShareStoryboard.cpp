/*
 * Assembles the share flow's screens and the links between them into one storyboard, registered
 * under the name that name() returns.
 */
#include "Talvik/Share/ShareStoryboard.h"

#include "Talvik/Share/Composer/SharePostsViewController.h"
#include "Talvik/Share/Entry/ShareDecisionViewController.h"
#include "Talvik/Share/Pager/ShareMediaPageItemViewController.h"
#include "Talvik/Share/Pager/ShareMediaPageViewController.h"
#include "Talvik/Share/PendingPosts/PendingPostTableViewController.h"

std::shared_ptr<UIStoryboard> ShareStoryboard::makeStoryboard()
{
    // The decision screen is the root of its navigation controller. Two show links lead on from
    // it, first to the composer and then to the pager. The page item and the pending posts get
    // scenes but no link, so nothing in this chain leads to them.
    return UIStoryboard::Builder(name())
        .scene<ShareDecisionNavigationController>()
        .scene<ShareDecisionViewController>()
        .root<ShareDecisionNavigationController, ShareDecisionViewController>()
        .show<ShareDecisionViewController, SharePostsViewController>()
        .scene<SharePostsViewController>()
        .scene<ShareMediaPageViewController>()
        .scene<ShareMediaPageItemViewController>()
        .show<SharePostsViewController, ShareMediaPageViewController>()
        .scene<PendingPostTableViewController>()
        .build();
}
