/*
 * Leaves a post's screen in two tries: the navigation stack is first asked for a screen marked
 * PostDetailPoppable, and only if that pops nothing is the screen's own place on the stack looked
 * up.
 */
#include "Talvik/Feed/PostDetailPoppable.h"

#include "Core/UI/Generic/View/UIViewControllerExt.h"
#include "Platform/UI/UINavigationController.h"

#include <algorithm>

bool PostDetailPoppable::popBack(UIViewController &screen, bool animated)
{
    UINavigationController *navigation = screen.navigationController();
    if (!navigation)
        return false;
    if (UINavigationControllerExt::popToTopViewController<PostDetailPoppable>(*navigation, animated))
        return true;
    const auto stack = navigation->viewControllers();
    const auto at = std::find_if(stack.begin(), stack.end(), [&](const auto &each) { return each.get() == &screen; });
    // Not on the stack or at its bottom: no screen lies below, and std::prev of the first entry
    // would be invalid.
    if (at == stack.end() || at == stack.begin())
        return false;
    navigation->popToViewController(std::prev(at)->get(), animated);
    return true;
}
