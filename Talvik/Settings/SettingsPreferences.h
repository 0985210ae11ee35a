#pragma once

#include "Core/Model/Enum/NotificationType.h"
#include "Platform/Foundation/Guarded.h"
#include "Talvik/TargetType/NotificationAPI.h"
#include "Talvik/TargetType/VideochatAPI.h"

#include <functional>
#include <map>
#include <memory>
#include <set>

class APIUnauthorizedSegueable;

// The settings screen's switches: the push preferences as the server last told them, with the changes the person
// made on the way, and the call-quality question. A refused change goes back for its own preference only; a list
// that arrives while a change is on its way leaves that preference as the person set it.
class SettingsPreferences : public NotificationAPIConsumer, public VideochatAPIConsumer {
public:
    // Off while nothing is known.
    bool isOn(NotificationType::Push type) const;
    bool isChanging(NotificationType::Push type) const { return changing.count(type) > 0; }

    // Asks the server for every preference. `done` gets whether it answered; a failure keeps what was known and
    // shows its banner. A refused session goes to `errorDelegate`.
    void load(const std::shared_ptr<APIUnauthorizedSegueable> &errorDelegate, std::function<void(bool loaded)> done);
    // Sends the person's change; `done` gets whether the server took it. Refused, the preference is back at its
    // value before the change and a banner says so.
    void set(NotificationType::Push type, bool on, std::function<void(bool taken)> done);

    bool isChangingCallQualityFeedback() const { return callQualityChanging; }
    // The stored setting changes only once the server took it.
    void setCallQualityFeedback(bool on, std::function<void(bool taken)> done);

private:
    std::map<NotificationType::Push, bool> prefs;
    std::set<NotificationType::Push> changing;
    bool callQualityChanging = false;
    Platform::Lifetime lifetime;
};
