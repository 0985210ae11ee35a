#pragma once

#include <memory>

class UIStoryboard;

namespace Ombrine {

// The share program's two scenes: the share screen in a navigation controller, and the progress screen it shows
// with the segue "uploadSegue".
struct OmbrineStoryboard {
    static std::shared_ptr<const UIStoryboard> storyboard();
    static std::shared_ptr<UIStoryboard> makeStoryboard();
};

} // namespace Ombrine
