#pragma once

#include "Platform/UI/UIStoryboard.h"
#include "Platform/UI/UIViewController.h"

#include <any>

namespace FeedSegues {

// Performs "<screen's type>-><destination>" when the screen's storyboard defines it. Screens of later features
// (post detail, media pager, profile, usage, integrations, feedback form, contact detail, pending posts) join the
// storyboard with their segues; until then the tap does nothing visible.
inline bool performIfDefined(UIViewController &controller, const QString &destination, const std::any &sender = {})
{
    const QString identifier = controller.typeName() + QStringLiteral("->") + destination;
    // A tab's root screen is made by its container, which holds the storyboard.
    std::shared_ptr<const UIStoryboard> board = controller.storyboard();
    for (const UIViewController *container = controller.parentViewController(); !board && container;
         container = container->parentViewController())
        board = container->storyboard();
    if (!board || !board->segue(identifier))
        return false;
    if (!controller.storyboard())
        controller.setStoryboard(board);
    controller.performSegue(identifier, sender);
    return true;
}

} // namespace FeedSegues
