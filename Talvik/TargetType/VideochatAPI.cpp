/*
 * Builds the video-call requests and turns them into paths and form fields. A factory sets the
 * case and fills the fields belonging to it; path and parameters later switch on that same case,
 * so a factory and its branch in parameters must agree on which members are used. The members are
 * shared between cases, and those a case does not use keep their defaults. The user context is
 * taken in the constructor and handed back unchanged, so a request keeps its session even if the
 * current one changes before context is called.
 */
#include "Talvik/TargetType/VideochatAPI.h"

#include "Core/API/Context/APIUserContext.h"
#include "Core/API/Encoding/FormEncoding.h"

namespace {

const QString client = QStringLiteral("talvik");

// The words sent are spelled out here, so reordering or renaming the enumerators leaves the
// request unchanged. A new quality needs its own line, or it ends up as an empty string.
QString qualityText(VideochatFeedback::Quality quality)
{
    switch (quality) {
    case VideochatFeedback::Quality::good:
        return QStringLiteral("good");
    case VideochatFeedback::Quality::ok:
        return QStringLiteral("ok");
    case VideochatFeedback::Quality::bad:
        return QStringLiteral("bad");
    }
    return {};
}

} // namespace

// Each factory reaches this constructor, directly or through withChat, so the context is captured
// at creation. Reading it in context instead would lose the session for a request created just
// before logout.
VideochatAPI::VideochatAPI(Case kind)
    : kind(kind)
    , userContext(APIUserContext::current())
{
}

VideochatAPI VideochatAPI::connect(QString token)
{
    VideochatAPI api(Case::connect);
    // The same member holds the token here and the reply text in response; parameters tells them
    // apart by kind.
    api.text = std::move(token);
    return api;
}

VideochatAPI VideochatAPI::end(QString chatID, std::optional<VideochatEndReason> reason)
{
    VideochatAPI api = withChat(Case::end, std::move(chatID));
    api.reason = reason;
    return api;
}

VideochatAPI VideochatAPI::initiate(qint64 targetUserID)
{
    VideochatAPI api(Case::initiate);
    api.number = targetUserID;
    return api;
}

VideochatAPI VideochatAPI::response(QString chatID, QString response)
{
    VideochatAPI api = withChat(Case::response, std::move(chatID));
    api.text = std::move(response);
    return api;
}

VideochatAPI VideochatAPI::updateExport(QString chatID, VideochatUpdateExportStatus status)
{
    VideochatAPI api = withChat(Case::updateExport, std::move(chatID));
    // The member starts out as approved, so leaving out this assignment would report an approval
    // whatever the caller passed.
    api.exportStatus = status;
    return api;
}

VideochatAPI VideochatAPI::submitFeedback(VideochatFeedback feedback)
{
    VideochatAPI api(Case::submitFeedback);
    api.feedback = std::move(feedback);
    return api;
}

VideochatAPI VideochatAPI::updateFeedbackConfig(bool value)
{
    VideochatAPI api(Case::updateFeedbackConfig);
    api.flag = value;
    return api;
}

// The switch has no default branch, so compilers that check enum switches can warn when a new case
// lacks a path. The empty return covers values outside the enumeration.
QString VideochatAPI::path() const
{
    switch (kind) {
    case Case::archiveStart:
        return QStringLiteral("/videochat/archive_start");
    case Case::answer:
        return QStringLiteral("/videochat/answer");
    case Case::cancel:
        return QStringLiteral("/videochat/cancel");
    case Case::connect:
        return QStringLiteral("/videochat/connect");
    case Case::decline:
        return QStringLiteral("/videochat/decline");
    case Case::end:
        return QStringLiteral("/videochat/end");
    case Case::hangup:
        return QStringLiteral("/videochat/hangup");
    case Case::initiate:
        return QStringLiteral("/videochat/initiate");
    case Case::response:
        return QStringLiteral("/videochat/response");
    case Case::status:
        return QStringLiteral("/videochat/status");
    case Case::updateExport:
        return QStringLiteral("/videochat/update_export");
    case Case::submitFeedback:
        return QStringLiteral("/videochat/submit_feedback");
    case Case::updateFeedbackConfig:
        return QStringLiteral("/videochat/update_feedback_config");
    }
    return {};
}

Platform::Parameters VideochatAPI::parameters() const
{
    Platform::Parameters fields;
    switch (kind) {
    case Case::archiveStart:
    case Case::answer:
    case Case::cancel:
    case Case::decline:
    case Case::hangup:
    case Case::status:
        fields.insert(QStringLiteral("chat_id"), chatID);
        break;
    case Case::end:
        fields.insert(QStringLiteral("chat_id"), chatID);
        // The reason key is inserted even when no reason was given. The enum is converted to its
        // raw value first, inside the optional, so optionalParameter receives either that value or
        // nothing.
        fields.insert(QStringLiteral("reason"),
                      optionalParameter(reason ? std::optional(rawValue(*reason)) : std::nullopt));
        break;
    case Case::connect:
        fields.insert(QStringLiteral("token"), text);
        fields.insert(QStringLiteral("client"), client);
        break;
    case Case::initiate:
        fields.insert(QStringLiteral("client"), client);
        fields.insert(QStringLiteral("target_user"), number);
        // Callers cannot choose the mode: initiate takes only the target user, and full is fixed
        // here.
        fields.insert(QStringLiteral("mode"), rawValue(VideochatAudioMode::full));
        break;
    case Case::response:
        fields.insert(QStringLiteral("chat_id"), chatID);
        fields.insert(QStringLiteral("response"), text);
        break;
    case Case::updateExport:
        fields.insert(QStringLiteral("chat_id"), chatID);
        fields.insert(QStringLiteral("status"), rawValue(exportStatus));
        break;
    case Case::submitFeedback:
        // Entries left blank in the form still get a key. Feedback holding only a bad quality
        // yields eight keys: client, quality as "bad", and six whose value is whatever
        // optionalParameter makes of an empty optional.
        fields.insert(QStringLiteral("chat_id"), optionalParameter(feedback.chatID));
        fields.insert(QStringLiteral("user_id"), optionalParameter(feedback.userID));
        fields.insert(QStringLiteral("client"), client);
        fields.insert(
            QStringLiteral("quality"),
            optionalParameter(feedback.quality ? std::optional(qualityText(*feedback.quality)) : std::nullopt));
        fields.insert(QStringLiteral("flag_audio"), optionalParameter(feedback.audio));
        fields.insert(QStringLiteral("flag_video"), optionalParameter(feedback.video));
        fields.insert(QStringLiteral("flag_skip"), optionalParameter(feedback.skip));
        fields.insert(QStringLiteral("flag_close"), optionalParameter(feedback.close));
        break;
    case Case::updateFeedbackConfig:
        fields.insert(QStringLiteral("client"), client);
        fields.insert(QStringLiteral("value"), flag);
        break;
    }
    return fields;
}

APIContextPointer VideochatAPI::context() const
{
    return userContext;
}

const APIProvider<VideochatAPI> &VideochatAPIConsumer::videochatApiProvider() const
{
    // Initialised once, even if several threads make the first call together, and valid until the
    // process exits, so returning a reference to it is sound.
    static const APIProvider<VideochatAPI> provider;
    return provider;
}
