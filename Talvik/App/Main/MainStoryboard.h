#pragma once

#include "Talvik/App/Presentation/StoryboardPresentable.h"

// The app's main storyboard: the tab bar with its four tab roots, and the login flow it presents.
struct MainStoryboard : StoryboardPresentable<MainStoryboard> {
    static std::shared_ptr<UIStoryboard> makeStoryboard();
};
