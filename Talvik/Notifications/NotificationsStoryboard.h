#pragma once

#include "Talvik/App/Presentation/StoryboardPresentable.h"

// The notification list, opened from the feed's bell, and the post a notice opens.
struct NotificationsStoryboard : StoryboardPresentable<NotificationsStoryboard> {
    static std::shared_ptr<UIStoryboard> makeStoryboard();
};
