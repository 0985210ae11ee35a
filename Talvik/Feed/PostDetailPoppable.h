#pragma once

class UIViewController;

// Marks the screens that hiding or deleting a post returns to, and that a post's Back returns to.
class PostDetailPoppable {
public:
    virtual ~PostDetailPoppable() = default;

    // Takes a post's `screen` back to where the person was: to the nearest of these screens on its stack, else to the
    // screen under it, which is what it was opened over (a post from a notice or a link over the admin tools, the
    // settings or a person's page). False when nothing is under it in its stack: the caller closes the stack.
    static bool popBack(UIViewController &screen, bool animated = true);
};
