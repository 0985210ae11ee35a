#pragma once

#include "Talvik/App/Presentation/StoryboardPresentable.h"

// The feed and a person's posts: what they open (a post, its media, the pending posts) and the login the feed
// falls back to.
struct FeedStoryboard : StoryboardPresentable<FeedStoryboard> {
    static std::shared_ptr<UIStoryboard> makeStoryboard();
};
