#pragma once

#include "Platform/UI/UIRoute.h"
#include "Talvik/Model/Post.h"

#include <utility>

class MediaPageViewController;

// The media pager opens at a post; the flag plays its video at once.
template <>
struct UIRoute<MediaPageViewController> {
    using Input = std::pair<Post, bool>;
};
