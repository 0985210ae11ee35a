#pragma once

#include "Platform/UI/UINavigationController.h"
#include "Talvik/App/Presentation/StoryboardPresentable.h"
#include "Talvik/Usage/UsageRoute.h"

// The usage screen's stack when it opens on its own (from a link or the admin tools): it hands the screen the
// account it is opened for and gives it its Done button.
class UsageNavigationController : public UINavigationController, public StoryboardControllerPresentable<AccountRef> {
    Q_OBJECT
public:
    void viewWillPresent(const AccountRef &account) override;
    void onTapDone();
};

// The usage screens: the stack above, whose root is the usage screen, and the cards it embeds.
struct UsageStoryboard : StoryboardInitialControllerPresentable<UsageStoryboard, UsageNavigationController> {
    static std::shared_ptr<UIStoryboard> makeStoryboard();
};
