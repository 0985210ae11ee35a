#pragma once

#include "Talvik/App/Presentation/StoryboardPresentable.h"

// The share storyboard: the share flow's entry, the composer and the full-size pager of its items.
struct ShareStoryboard : StoryboardPresentable<ShareStoryboard> {
    static std::shared_ptr<UIStoryboard> makeStoryboard();
};
