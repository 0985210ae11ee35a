#pragma once

#include "Core/Module/Notification/Notifiable.h"
#include "Platform/UI/UINavigationController.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/App/Presentation/StoryboardPresentable.h"

// The own profile in a window of its own, as the app's profile link opens it: Done (or Esc on the profile itself)
// closes it, and so does a logout, so that no one else's profile stays on screen. It shows the profile of the account
// it is presented for.
class ProfileNavigationController : public UINavigationController,
                                    public StoryboardControllerPresentable<AccountRef>,
                                    public virtual Notifiable {
    Q_OBJECT
public:
    void viewWillPresent(const AccountRef &account) override;
    void onTapDone();

protected:
    void viewDidLoad() override;
};
