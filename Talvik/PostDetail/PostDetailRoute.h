#pragma once

#include "Platform/UI/UIRoute.h"
#include "Talvik/PostDetail/PostDetailData.h"

class PostDetailViewController;

// The post screen opens at a post, with what the opener already knows of it.
template <>
struct UIRoute<PostDetailViewController> {
    using Input = PostDetailData;
};
