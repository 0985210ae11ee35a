#pragma once

#include "Core/API/Coding/JSONCoding.h"
#include "Talvik/Videochat/VideochatEndReason.h"

#include <QString>

#include <memory>
#include <optional>

class User;

// One call as the server and the video service know it: the chat id names it towards the server, the key,
// session and token towards the media server. Read from pushes and replies only, never written or stored. The
// token admits one participant: it is never logged.
struct Videochat {
    QString chatID;
    QString opentokKey;
    QString opentokToken;
    QString opentokSession;
    bool chatArchiving = false;
    bool chatExportable = false;

    // All six keys are required (API decoder: `chat_id` or `chatId`, never `chatID`).
    static Videochat decode(const Decoder &decoder);
    // A push's `data` object written back to JSON and decoded as above; none when it does not decode.
    static std::optional<Videochat> fromPushData(const std::optional<JSONObject> &data);
};

// What the in-call screen is given when it opens.
struct VideochatTransfer {
    bool isIncoming = false;
    bool isVideoEnabled = true;
    bool isRecording = false;
    std::shared_ptr<User> user;
    std::optional<Videochat> videochat;
};

// Who declined which call, and why.
struct VideochatDeclinedData {
    std::shared_ptr<User> declinedByUser;
    std::optional<VideochatEndReason> reason;
    std::optional<QString> chatID;

    // From a `videochat_declined` push's data: none when `chat_declined_by` is absent or is no user.
    static std::optional<VideochatDeclinedData> fromPushData(const std::optional<JSONObject> &data);
};
