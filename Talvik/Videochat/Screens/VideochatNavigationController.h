#pragma once

#include "Platform/UI/UINavigationController.h"
#include "Talvik/App/Presentation/StoryboardPresentable.h"
#include "Talvik/Videochat/Videochat.h"

// The stack of an answered incoming call's screen: it hands the call's transfer to the in-call screen, its root,
// before that screen's view loads.
class VideochatNavigationController : public UINavigationController,
                                      public StoryboardControllerPresentable<VideochatTransfer> {
    Q_OBJECT
public:
    VideochatNavigationController();

    void viewWillPresent(const VideochatTransfer &transfer) override;
};
