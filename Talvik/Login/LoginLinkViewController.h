#pragma once

#include "Core/UI/Generic/View/SeguePerformable.h"
#include "Platform/UI/UIViewController.h"
#include "Talvik/Login/LoginLinkRoute.h"

#include <optional>

class Button;
class StyledLabel;

// After a sign-in link was mailed: the relative opens the mail program, or types the password instead unless the
// account signs in by link only.
class LoginLinkViewController : public UIViewController,
                                public SeguePerformable,
                                public UIRouteDestination<LoginLinkViewController> {
    Q_OBJECT
public:
    void receive(const Input &input) override;
    LoginLinkViewController();

    Button *openEmailButton = nullptr;
    StyledLabel *sentEmailLabel = nullptr;
    Button *passwordButton = nullptr;
    std::optional<QString> email;
    std::optional<bool> linkOnlyUser;

    void onTapOpenEmail();
    void unwindToLoginLinkViewController(UIStoryboardSegue &segue);
    void prepare(UIStoryboardSegue &segue) override;

protected:
    void viewDidLoad() override;
};
