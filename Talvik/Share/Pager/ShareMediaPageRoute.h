#pragma once

#include "Platform/UI/UIRoute.h"

class ShareMediaPageViewController;

// The composer's pager opens at the item tapped; the items are the composer's.
template <>
struct UIRoute<ShareMediaPageViewController> {
    using Input = int;
};
