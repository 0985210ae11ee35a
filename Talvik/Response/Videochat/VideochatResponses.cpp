/*
 * Decodes the replies to a call's status, initiate and connect requests. The initiate and connect
 * replies can each be turned into a Videochat by their videochat() method. Initiate keeps absent
 * keys as empty optionals and fills them in only at that point, while connect throws during
 * decoding if a key is missing.
 */
#include "Talvik/Response/Videochat/VideochatResponses.h"

#include "Core/Model/User.h"

VideochatStatusResponse VideochatStatusResponse::decode(const Decoder &decoder)
{
    const KeyedContainer c = decoder.container();
    return VideochatStatusResponse{c.decode<VideochatStatus>(QStringLiteral("status")),
                                   c.decodeIfPresent<VideochatEndReason>(QStringLiteral("endReason"))};
}

VideochatInitiateResponse VideochatInitiateResponse::decode(const Decoder &decoder)
{
    const KeyedContainer c = decoder.container();
    VideochatInitiateResponse r;
    r.chatID = c.decodeIfPresent<QString>(QStringLiteral("chatId"));
    r.chatArchiving = c.decodeIfPresent<bool>(QStringLiteral("chatArchiving"));
    r.chatExportable = c.decodeIfPresent<bool>(QStringLiteral("chatExportable"));
    r.opentokKey = c.decodeIfPresent<QString>(QStringLiteral("opentokKey"));
    r.opentokSession = c.decodeIfPresent<QString>(QStringLiteral("opentokSession"));
    r.opentokToken = c.decodeIfPresent<QString>(QStringLiteral("opentokToken"));
    // An absent user ends up as a null pointer, so readers of targetUser must check it.
    r.targetUser = c.decodeIfPresent<UserPtr>(QStringLiteral("targetUser")).value_or(nullptr);
    r.requestFeedback = c.decodeIfPresent<bool>(QStringLiteral("requestFeedback"));
    return r;
}

Videochat VideochatInitiateResponse::videochat() const
{
    // The values go in by position, token before session, unlike the member order above. All four
    // texts are QString, so a swap would still compile.
    return Videochat{chatID.value_or(QString()),       opentokKey.value_or(QString()),
                     opentokToken.value_or(QString()), opentokSession.value_or(QString()),
                     chatArchiving.value_or(false),    chatExportable.value_or(false)};
}

VideochatConnectResponse VideochatConnectResponse::decode(const Decoder &decoder)
{
    const KeyedContainer c = decoder.container();
    VideochatConnectResponse r;
    // The callee comes under "user" here but under "targetUser" in the initiate reply.
    r.targetUser = c.decode<UserPtr>(QStringLiteral("user"));
    r.callingUser = c.decode<UserPtr>(QStringLiteral("callingUser"));
    r.session = c.decode<QString>(QStringLiteral("session"));
    r.chatID = c.decode<QString>(QStringLiteral("chatId"));
    r.chatStatus = c.decode<VideochatStatus>(QStringLiteral("chatStatus"));
    r.chatArchiving = c.decode<bool>(QStringLiteral("chatArchiving"));
    r.chatExportable = c.decode<bool>(QStringLiteral("chatExportable"));
    r.opentokKey = c.decode<QString>(QStringLiteral("opentokKey"));
    r.opentokSession = c.decode<QString>(QStringLiteral("opentokSession"));
    r.opentokToken = c.decode<QString>(QStringLiteral("opentokToken"));
    return r;
}

Videochat VideochatConnectResponse::videochat() const
{
    // The identity takes opentokSession; `session` is a separate value from its own key and is not
    // passed on.
    return Videochat{chatID, opentokKey, opentokToken, opentokSession, chatArchiving, chatExportable};
}
