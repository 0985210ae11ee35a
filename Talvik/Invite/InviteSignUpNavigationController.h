#pragma once

#include "Platform/UI/UINavigationController.h"
#include "Talvik/App/Presentation/StoryboardPresentable.h"
#include "Talvik/Response/Invite/FetchedInvite.h"

// The three steps of signing up from an invitation, over the login screens. Only its own end closes it: the last
// step unwinds here, which announces the login and closes the flow.
class InviteSignUpNavigationController : public UINavigationController,
                                         public StoryboardControllerPresentable<FetchedInvitePtr> {
    Q_OBJECT
public:
    InviteSignUpNavigationController();

    // Hands the invitation to the first step, before its view loads.
    void viewWillPresent(const FetchedInvitePtr &invite) override;
    void unwindToInviteSignUpNavigationController(UIStoryboardSegue &segue);
};

struct InviteSignUpStoryboard
    : StoryboardInitialControllerPresentable<InviteSignUpStoryboard, InviteSignUpNavigationController> {
    static std::shared_ptr<UIStoryboard> makeStoryboard();
};
