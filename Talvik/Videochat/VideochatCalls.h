#pragma once

#include "Core/Model/Enum/PushSubject.h"
#include "Talvik/App/AppFeatures.h"
#include "Talvik/TargetType/VideochatAPI.h"
#include "Talvik/Videochat/VideochatSubjectHandeleable.h"

#include "Platform/Foundation/Guarded.h"

struct Notification;

// Video calls as the app shell sees them: a call link joins its call, and back in the foreground an answered
// incoming call's screen comes back. `install` plugs call control into the call window and the quit.
class VideochatCalls : public VideochatFeature,
                       public virtual VideochatAPIConsumer,
                       public VideochatSubjectHandeleable {
public:
    void joinVideochat(const QString &token) override;
    // Opens the outgoing call flow in a window of its own.
    void startVideochat(const User &user, const std::weak_ptr<UIViewController> &presenter) override;
    bool reopenAnsweredCall() override;
    // Routed as `route` does, with the session of the moment.
    void routeCallPush(const Notification &push, PushSubject subject) override;
    bool isInCall() const override;
    bool isCallUnderWay() const override;
    void openCallScreen(const VideochatTransfer &transfer) override;
    // The media's.
    std::shared_ptr<VideochatSessionControl> sessionControl() override;

    // Once, at start, on the main thread.
    static void install();
    // A call push: `data` decides the reaction; an unusable one changes nothing.
    void route(const Notification &push, PushSubject subject, bool hasSession);

private:
    Platform::Lifetime alive;
};
