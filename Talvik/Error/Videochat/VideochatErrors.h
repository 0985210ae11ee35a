#pragma once

#include "Core/API/Error/APIResultError.h"

// The failures of the /videochat/ family, by endpoint. Each holds the reply's result code; the named codes are
// those the server sends. Those with a banner show it over everything before they log.

// A call link that could not be joined: "Call no longer active" for an ended call, else "Unable to answer call".
class VideochatConnectError : public APIResultErrorNonDelegatable<VideochatConnectError> {
public:
    using APIResultErrorNonDelegatable::APIResultErrorNonDelegatable;
    static VideochatConnectError VSLTHasExpiredOrNotValid() { return VideochatConnectError(3601); }
    static VideochatConnectError videochatNotValid() { return VideochatConnectError(3604); }
    static VideochatConnectError videochatAlreadyEnded() { return VideochatConnectError(3605); }
    static VideochatConnectError invalidToken() { return VideochatConnectError(3606); }
    static VideochatConnectError notApprovedLorvaneClient() { return VideochatConnectError(3609); }
    void handle(const std::source_location &at = std::source_location::current()) const override;
};

// A call that could not be placed: one banner for every code.
class VideochatInitiateError : public APIResultErrorNonDelegatable<VideochatInitiateError> {
public:
    using APIResultErrorNonDelegatable::APIResultErrorNonDelegatable;
    static VideochatInitiateError targetUserNotContact() { return VideochatInitiateError(2401); }
    static VideochatInitiateError targetUserNotAcceptingVideochats() { return VideochatInitiateError(2402); }
    static VideochatInitiateError problemWithVideochatService() { return VideochatInitiateError(2411); }
    void handle(const std::source_location &at = std::source_location::current()) const override;
};

// Log only.
class VideochatEndError : public APIResultErrorNonDelegatable<VideochatEndError> {
public:
    using APIResultErrorNonDelegatable::APIResultErrorNonDelegatable;
    static VideochatEndError invalidChatID() { return VideochatEndError(2851); }
    static VideochatEndError userNotParticipantInChat() { return VideochatEndError(2854); }
    static VideochatEndError chatNotInRingingOrConnectedState() { return VideochatEndError(2859); }
};

// Log only.
class VideochatResponseError : public APIResultErrorNonDelegatable<VideochatResponseError> {
public:
    using APIResultErrorNonDelegatable::APIResultErrorNonDelegatable;
    static VideochatResponseError videochatNotValid() { return VideochatResponseError(3701); }
    static VideochatResponseError currentUserNotParticipantInChat() { return VideochatResponseError(3704); }
    static VideochatResponseError currentUserAlreadyPostedResponseToChat() { return VideochatResponseError(3706); }
    static VideochatResponseError chatNotInCancelledOrDeclinedState() { return VideochatResponseError(3709); }
};

// Log only.
class VideochatUpdateExportError : public APIResultErrorNonDelegatable<VideochatUpdateExportError> {
public:
    using APIResultErrorNonDelegatable::APIResultErrorNonDelegatable;
    static VideochatUpdateExportError chatDoesNotExist() { return VideochatUpdateExportError(3501); }
    static VideochatUpdateExportError invalidStatus() { return VideochatUpdateExportError(3502); }
    static VideochatUpdateExportError chatNotAccessible() { return VideochatUpdateExportError(3504); }
    static VideochatUpdateExportError chatNotInDisconnectedState() { return VideochatUpdateExportError(3505); }
    static VideochatUpdateExportError chatExportAlreadyApprovedOrDenied() { return VideochatUpdateExportError(3509); }
};

// "Error starting recording" for every code.
class VideochatArchiveStartError : public APIResultErrorNonDelegatable<VideochatArchiveStartError> {
public:
    using APIResultErrorNonDelegatable::APIResultErrorNonDelegatable;
    static VideochatArchiveStartError invalidChatID() { return VideochatArchiveStartError(2501); }
    static VideochatArchiveStartError archiveAlreadyStarted() { return VideochatArchiveStartError(2509); }
    void handle(const std::source_location &at = std::source_location::current()) const override;
};

// Log only; no sender builds one.
class VideochatStatusError : public APIResultErrorNonDelegatable<VideochatStatusError> {
public:
    using APIResultErrorNonDelegatable::APIResultErrorNonDelegatable;
    static VideochatStatusError invalidChatID() { return VideochatStatusError(2901); }
    static VideochatStatusError currentUserNotChatParticipant() { return VideochatStatusError(2904); }
};

// "Unable to answer call" for every code.
class VideochatAnswerError : public APIResultErrorNonDelegatable<VideochatAnswerError> {
public:
    using APIResultErrorNonDelegatable::APIResultErrorNonDelegatable;
    static VideochatAnswerError invalidChatID() { return VideochatAnswerError(2501); }
    static VideochatAnswerError userNotRecipientOfChat() { return VideochatAnswerError(2505); }
    static VideochatAnswerError chatNotInRingingState() { return VideochatAnswerError(2508); }
    void handle(const std::source_location &at = std::source_location::current()) const override;
};
