#pragma once

#include "Core/Model/Enum/PushSubject.h"
#include "Platform/UI/UIApplication.h"
#include "Talvik/Videochat/VideochatCalls.h"
#include "Talvik/Videochat/VideochatSessionControl.h"

// Call control as the call tests drive it: the call pushes reach it as if signed in (or signed out, whatever the
// keyring holds), or not at all; its calls run without media and an answered call brings the app's window up,
// unless a test asks for the media and the call screens.
class TestCalls : public VideochatCalls {
public:
    enum class Pushes { signedIn, signedOut, ignored };
    Pushes pushes = Pushes::signedIn;
    bool media = false;
    bool screens = false;

    std::shared_ptr<VideochatSessionControl> sessionControl() override
    {
        return media ? VideochatCalls::sessionControl() : VideochatSessionControl::withoutMedia();
    }

    void openCallScreen(const VideochatTransfer &transfer) override
    {
        if (screens)
            VideochatCalls::openCallScreen(transfer);
        else
            UIApplication::shared().bringToFront();
    }

    void routeCallPush(const Notification &push, PushSubject subject) override
    {
        if (pushes != Pushes::ignored)
            route(push, subject, pushes == Pushes::signedIn);
    }
};
