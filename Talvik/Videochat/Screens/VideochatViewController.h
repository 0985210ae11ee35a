#pragma once

#include "Platform/UI/UIViewController.h"
#include "Talvik/Videochat/Videochat.h"

#include <memory>
#include <optional>

class OpenTokDelegate;

// The screen that is up while a video call runs: the other side's video large, the own camera small, and the call
// controls. It is given its `transfer` before its view loads, by the call's navigation controller for an answered
// incoming call or by the outgoing call screen once the called person answers.
class VideochatViewController : public UIViewController {
    Q_OBJECT
public:
    VideochatViewController();
    ~VideochatViewController() override;

    // The video-session delegate of the call, held for as long as the screen lives.
    std::shared_ptr<OpenTokDelegate> delegate;
    std::optional<VideochatTransfer> transfer;
    // The screen is leaving for the after-call feedback form.
    bool isSegueingForFeedback = false;
};
