#pragma once

#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Platform/Foundation/Guarded.h"
#include "Talvik/TargetType/VideochatAPI.h"
#include "Talvik/Videochat/Videochat.h"

#include <QObject>

#include <memory>
#include <optional>

class User;

// Asks the server for the state of the current call every 15 s while it rings and every 60 s while it runs, so that
// a call ended, declined or answered elsewhere closes here too without a push. One call at a time; without a call
// nothing is polled.
class VideochatStatusTimer : public virtual VideochatAPIConsumer {
public:
    static constexpr double intervalInCall = 60.0;
    static constexpr double intervalRinging = 15.0;

    static VideochatStatusTimer &current();

    // Starts polling for the call unless a poll runs; the first request goes out one interval later.
    void startTimer(const std::optional<Videochat> &videochat, const std::shared_ptr<User> &videochatRecipient,
                    double interval = intervalRinging);
    // The running call's poll with a new period.
    void updateInterval(double interval);
    // Stops polling and forgets the call.
    void invalidateTimerIfValid();

    bool isPolling() const { return timer.isActive(); }
    std::optional<Videochat> polledCall() const { return videochat; }

private:
    void tick();

    Platform::DateFormatEnvironment::Timer timer;
    std::optional<Videochat> videochat;
    std::shared_ptr<User> videochatRecipient;
    QObject lifetime;
    Platform::Lifetime alive;
};
