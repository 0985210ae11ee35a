#pragma once

#include "Core/API/Coding/JSONCoding.h"
#include "Talvik/Videochat/Videochat.h"
#include "Talvik/Videochat/VideochatEndReason.h"

#include <memory>
#include <optional>

class User;

// /videochat/status: the call's state, and why it ended when it did. A text outside either vocabulary fails.
struct VideochatStatusResponse {
    VideochatStatus status = VideochatStatus::unknown;
    std::optional<VideochatEndReason> endReason;
    static VideochatStatusResponse decode(const Decoder &decoder);
};

// /videochat/initiate: every key may be missing.
struct VideochatInitiateResponse {
    std::optional<QString> chatID;
    std::optional<bool> chatArchiving;
    std::optional<bool> chatExportable;
    std::optional<QString> opentokKey;
    std::optional<QString> opentokSession;
    std::optional<QString> opentokToken;
    std::shared_ptr<User> targetUser;
    std::optional<bool> requestFeedback;
    static VideochatInitiateResponse decode(const Decoder &decoder);

    // The call identity, missing texts empty and missing flags false.
    Videochat videochat() const;
};

// /videochat/connect (a call link): every key is required, the callee under `user`.
struct VideochatConnectResponse {
    std::shared_ptr<User> targetUser;
    std::shared_ptr<User> callingUser;
    QString session;
    QString chatID;
    VideochatStatus chatStatus = VideochatStatus::unknown;
    bool chatArchiving = false;
    bool chatExportable = false;
    QString opentokKey;
    QString opentokSession;
    QString opentokToken;
    static VideochatConnectResponse decode(const Decoder &decoder);

    Videochat videochat() const;
};

// The replies that carry nothing but their result code.
struct VideochatAnswerResponse {
    static VideochatAnswerResponse decode(const Decoder &) { return {}; }
};
struct VideochatResponseResponse {
    static VideochatResponseResponse decode(const Decoder &) { return {}; }
};
struct VideochatEndResponse {
    static VideochatEndResponse decode(const Decoder &) { return {}; }
};
struct VideochatArchiveStartResponse {
    static VideochatArchiveStartResponse decode(const Decoder &) { return {}; }
};
struct VideochatUpdateExportResponse {
    static VideochatUpdateExportResponse decode(const Decoder &) { return {}; }
};
