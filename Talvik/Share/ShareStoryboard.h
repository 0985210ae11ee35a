#pragma once

#include "Talvik/App/Presentation/StoryboardPresentable.h"

// The share storyboard: the share flow's entry, the composer, the full-size pager of its items, and the posts still
// waiting for their upload.
struct ShareStoryboard : StoryboardPresentable<ShareStoryboard> {
    static std::shared_ptr<UIStoryboard> makeStoryboard();
};
