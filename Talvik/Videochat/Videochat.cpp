/*
 * Reads calls and declined calls out of push data. The push's variant map is turned back into a
 * JSON object, so the API decoder that reads server replies reads pushes too. Missing data or a
 * failed decode yields an empty optional, never a half-filled call.
 */
#include "Talvik/Videochat/Videochat.h"

#include "Core/Model/User.h"

#include <QJsonObject>

Videochat Videochat::decode(const Decoder &decoder)
{
    const KeyedContainer c = decoder.container();
    // The values fill the struct by position, so their order must match the field order; swapping
    // two of the strings would still compile.
    return Videochat{
        c.decode<QString>(QStringLiteral("chatId")),       c.decode<QString>(QStringLiteral("opentokKey")),
        c.decode<QString>(QStringLiteral("opentokToken")), c.decode<QString>(QStringLiteral("opentokSession")),
        c.decode<bool>(QStringLiteral("chatArchiving")),   c.decode<bool>(QStringLiteral("chatExportable"))};
}

std::optional<Videochat> Videochat::fromPushData(const std::optional<JSONObject> &data)
{
    if (!data)
        return std::nullopt;
    auto decoded = JSONDecoder::apiDecoder().decode<Videochat>(QJsonValue(QJsonObject::fromVariantMap(*data)));
    if (!decoded)
        return std::nullopt;
    return decoded.value();
}

std::optional<VideochatDeclinedData> VideochatDeclinedData::fromPushData(const std::optional<JSONObject> &data)
{
    if (!data)
        return std::nullopt;
    const QVariant by = data->value(QStringLiteral("chat_declined_by"));
    // A missing key gives an invalid variant, so absence and a wrong type both end here.
    if (by.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    auto user = JSONDecoder::apiDecoder().decode<UserPtr>(QJsonValue(QJsonObject::fromVariantMap(by.toMap())));
    // Decoding can succeed and still yield a null user, hence the second check.
    if (!user || !user.value())
        return std::nullopt;
    VideochatDeclinedData declined;
    declined.declinedByUser = user.value();
    const QVariant chatID = data->value(QStringLiteral("chat_id"));
    if (chatID.typeId() == QMetaType::QString)
        declined.chatID = chatID.toString();
    const QVariant reason = data->value(QStringLiteral("end_reason"));
    // An unlisted reason leaves `reason` empty, and the decline is still reported.
    if (reason.typeId() == QMetaType::QString)
        declined.reason = fromRawValue<VideochatEndReason>(reason.toString());
    return declined;
}
