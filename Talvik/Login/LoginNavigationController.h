#pragma once

#include "Core/Module/Notification/Notifiable.h"
#include "Platform/UI/UINavigationController.h"

// The container of the login screens, presented over the main screen; a login closes it with every screen in it.
class LoginNavigationController : public UINavigationController, public Notifiable {
    Q_OBJECT
public:
    using UINavigationController::UINavigationController;
    void loginSuccess();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
};
