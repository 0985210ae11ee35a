#pragma once

#include "Core/Module/Notification/Notifiable.h"
#include "Platform/UI/UINavigationController.h"
#include "Talvik/App/Presentation/StoryboardPresentable.h"

// The own profile in a window of its own, as the app's profile link opens it: Done (or Esc on the profile itself)
// closes it, and so does a logout, so that no one else's profile stays on screen.
class ProfileNavigationController : public UINavigationController,
                                    public StoryboardControllerPresentable<>,
                                    public virtual Notifiable {
    Q_OBJECT
public:
    void viewWillPresent(const std::monostate &) override;
    void onTapDone();

protected:
    void viewDidLoad() override;
};
