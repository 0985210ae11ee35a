#pragma once

#include "Talvik/App/Presentation/StoryboardPresentable.h"

// The app's main storyboard: the tab bar with its four tab roots; a logged-out start opens the login flow over it.
// Each feature has its storyboard in its own folder.
struct MainStoryboard : StoryboardPresentable<MainStoryboard> {
    static std::shared_ptr<UIStoryboard> makeStoryboard();
};
