#pragma once

#include "Platform/UI/UINavigationController.h"
#include "Talvik/App/Presentation/StoryboardPresentable.h"

// The usage screen's stack when it opens on its own (from a link): it gives the screen its Done button.
class UsageNavigationController : public UINavigationController, public StoryboardControllerPresentable<> {
    Q_OBJECT
public:
    void viewWillPresent(const std::monostate &) override;
    void onTapDone();
};

// The usage screens: the stack above, whose root is the usage screen, and the cards it embeds.
struct UsageStoryboard : StoryboardInitialControllerPresentable<UsageStoryboard, UsageNavigationController> {
    static std::shared_ptr<UIStoryboard> makeStoryboard();
};
