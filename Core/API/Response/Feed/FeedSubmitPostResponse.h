#pragma once

#include "Core/API/Coding/JSONCoding.h"

// The replies of the two submit calls: nothing is read beyond the result code the request layer checked.
struct FeedSubmitPostResponse {
    static FeedSubmitPostResponse decode(const Decoder &) { return {}; }
};

struct FeedSubmitPostsResponse {
    static FeedSubmitPostsResponse decode(const Decoder &) { return {}; }
};
