/*
 * Polls the server for the state of one call and turns the answer into the matching reaction.
 * Starting stores the call with its recipient and sets a repeating timer; each tick sends a
 * request, and the reply is checked against the call still held before it is acted on. The
 * reactions to a hung-up, cancelled or declined call stop the poller in turn.
 */
#include "Talvik/Videochat/VideochatStatusTimer.h"

#include "Core/API/Provider/RequestScope.h"
#include "Core/Model/User.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/Response/Videochat/VideochatResponses.h"
#include "Talvik/Videochat/ProviderDelegate.h"
#include "Talvik/Videochat/VideochatSessionControl.h"
#include "Talvik/Videochat/VideochatSubjectHandeleable.h"

#include <chrono>

VideochatStatusTimer &VideochatStatusTimer::current()
{
    static VideochatStatusTimer poller;
    return poller;
}

void VideochatStatusTimer::startTimer(const std::optional<Videochat> &call, const std::shared_ptr<User> &recipient,
                                      double interval)
{
    // A running poll is left untouched, with its call, recipient and period. To poll another call,
    // invalidateTimerIfValid has to come first.
    if (timer.isActive() || !call)
        return;
    videochatRecipient = recipient;
    videochat = call;
    // The interval is in seconds: 15.0 becomes 15000 ms.
    timer = Platform::DateFormatEnvironment::repeating(std::chrono::milliseconds(qint64(interval * 1000)), &lifetime,
                                                       [this] { tick(); });
}

void VideochatStatusTimer::updateInterval(double interval)
{
    // startTimer returns early while a timer is active, so the old one must go first. The call and
    // recipient are kept and passed in again; without a call no timer starts. The new period
    // counts from now.
    timer.cancel();
    timer = {};
    startTimer(videochat, videochatRecipient, interval);
}

void VideochatStatusTimer::invalidateTimerIfValid()
{
    timer.cancel();
    timer = {};
    videochatRecipient = nullptr;
    videochat = std::nullopt;
}

void VideochatStatusTimer::tick()
{
    if (!videochat)
        return;
    // A copy, because the member can be cleared or name another call by the time the reply comes.
    const Videochat polled = *videochat;
    Account::requests().request<VideochatStatusResponse>(
        videochatApiProvider(), VideochatAPI::status(polled.chatID), nullptr,
        Platform::guarded(
            alive, [this, polled](Platform::Result<VideochatStatusResponse, Platform::RequestError> reply) {
                // A reply speaks only of the call it asked about.
                if (!reply || !videochat || videochat->chatID != polled.chatID)
                    return;
                VideochatSubjectHandeleable reactions;
                switch (reply.value().status) {
                case VideochatStatus::unknown:
                case VideochatStatus::ringing:
                    break;
                case VideochatStatus::connected:
                    // Connected without a session entry here means that the call was answered
                    // elsewhere, so it is dismissed. With an entry it is this device's own running
                    // call.
                    if (!VideochatSessionControl::current()->hasSessionEntry(polled.chatID))
                        ProviderDelegate::shared().dismissCall(polled.chatID);
                    break;
                case VideochatStatus::disconnected:
                    reactions.subjectVideochatHungup(polled);
                    break;
                case VideochatStatus::cancelled:
                    reactions.subjectVideochatCancelled(polled.chatID);
                    break;
                case VideochatStatus::declined: {
                    // Declined on another device of this user: the call ringing here goes without a request.
                    for (const ProviderDelegate::Chat &chat : ProviderDelegate::shared().chats)
                        if (chat.videochat.chatID == polled.chatID && chat.direction == CallDirection::inbound
                            && !chat.answered) {
                            // The loop ends right after this, as dismissing may change the list
                            // being walked.
                            ProviderDelegate::shared().dismissCall(polled.chatID);
                            break;
                        }
                    reactions.subjectVideochatDeclined(
                        VideochatDeclinedData{videochatRecipient, reply.value().endReason, polled.chatID});
                    break;
                }
                }
            }));
}
