#pragma once

#include "Core/API/Provider/APIProvider.h"
#include "Core/API/TargetType/APITargetType.h"
#include "Talvik/Videochat/VideochatEndReason.h"

#include <optional>

// The after-call feedback as the form sends it; every entry may be left out.
struct VideochatFeedback {
    enum class Quality { good, ok, bad };
    std::optional<QString> chatID;
    std::optional<qint64> userID;
    std::optional<Quality> quality;
    std::optional<bool> audio;
    std::optional<bool> video;
    std::optional<bool> skip;
    std::optional<bool> close;
};

// The /videochat/ family: every call about a video call, on the signed-in user's session.
class VideochatAPI : public TessalyAPI {
public:
    enum class Case {
        archiveStart,
        answer,
        cancel,
        connect,
        decline,
        end,
        hangup,
        initiate,
        response,
        status,
        updateExport,
        submitFeedback,
        updateFeedbackConfig,
    };

    static VideochatAPI archiveStart(QString chatID) { return withChat(Case::archiveStart, std::move(chatID)); }
    static VideochatAPI answer(QString chatID) { return withChat(Case::answer, std::move(chatID)); }
    static VideochatAPI cancel(QString chatID) { return withChat(Case::cancel, std::move(chatID)); }
    static VideochatAPI connect(QString token);
    static VideochatAPI decline(QString chatID) { return withChat(Case::decline, std::move(chatID)); }
    static VideochatAPI end(QString chatID, std::optional<VideochatEndReason> reason);
    static VideochatAPI hangup(QString chatID) { return withChat(Case::hangup, std::move(chatID)); }
    static VideochatAPI initiate(qint64 targetUserID);
    static VideochatAPI response(QString chatID, QString response);
    static VideochatAPI status(QString chatID) { return withChat(Case::status, std::move(chatID)); }
    static VideochatAPI updateExport(QString chatID, VideochatUpdateExportStatus status);
    static VideochatAPI submitFeedback(VideochatFeedback feedback);
    static VideochatAPI updateFeedbackConfig(bool value);

    Case value() const { return kind; }
    QString path() const override;
    Platform::Parameters parameters() const override;
    APIContextPointer context() const override;

private:
    explicit VideochatAPI(Case kind);
    static VideochatAPI withChat(Case kind, QString chatID)
    {
        VideochatAPI api(kind);
        api.chatID = std::move(chatID);
        return api;
    }

    Case kind;
    QString chatID;
    QString text;
    qint64 number = 0;
    bool flag = false;
    std::optional<VideochatEndReason> reason;
    VideochatUpdateExportStatus exportStatus = VideochatUpdateExportStatus::approved;
    VideochatFeedback feedback;
    // The session the call is made on, read when it is made: an end sent on the way out of a logout still carries it.
    APIContextPointer userContext;
};

// Hands out the one process-wide provider of the video-call family.
class VideochatAPIConsumer {
public:
    virtual ~VideochatAPIConsumer() = default;
    virtual const APIProvider<VideochatAPI> &videochatApiProvider() const;
};
