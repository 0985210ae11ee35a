#pragma once

#include "Talvik/App/Presentation/StoryboardPresentable.h"

// The daily activity tab: its screen with the embedded day pager, the day pages and the two chart screens.
struct TidewellStoryboard : StoryboardPresentable<TidewellStoryboard> {
    static std::shared_ptr<UIStoryboard> makeStoryboard();
};
