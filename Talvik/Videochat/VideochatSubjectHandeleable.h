#pragma once

#include "Talvik/Videochat/Videochat.h"

#include <memory>
#include <optional>

class User;

// The five reactions to a call's changes, shared by the push routes and the status poller. They keep no state and
// act on the call provider, the video-session delegate and the poller.
class VideochatSubjectHandeleable {
public:
    virtual ~VideochatSubjectHandeleable() = default;

    void subjectVideochatNew(const Videochat &videochat, const std::shared_ptr<User> &user, bool reportFailure = false);
    // Ends the call the chat id names, the newest one without an id.
    void subjectVideochatCancelled(const std::optional<QString> &chatID);
    void subjectVideochatDeclined(const VideochatDeclinedData &data);
    void subjectVideochatAnswered(const QString &chatID);
    void subjectVideochatHungup(const Videochat &videochat);
};
