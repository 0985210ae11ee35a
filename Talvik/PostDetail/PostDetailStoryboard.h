#pragma once

#include "Talvik/App/Presentation/StoryboardPresentable.h"

// A post in full, and the media screens it and the feed open.
struct PostDetailStoryboard : StoryboardPresentable<PostDetailStoryboard> {
    static std::shared_ptr<UIStoryboard> makeStoryboard();
};
