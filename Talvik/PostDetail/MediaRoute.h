#pragma once

#include "Platform/UI/UIRoute.h"
#include "Talvik/Model/Post.h"

#include <optional>
#include <utility>

class MediaViewController;

// One post's photo or video; the flag plays the video at once.
template <>
struct UIRoute<MediaViewController> {
    using Input = std::pair<std::optional<Post>, bool>;
};
