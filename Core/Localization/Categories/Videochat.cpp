#include "Core/Localization/Categories/Videochat.h"

#include "Core/Localization/Catalogue.h"

#include <span>

namespace LocalizedString {

namespace {

QString Videochat_Outgoing_unknownDidNotAnswer();
QString Videochat_Outgoing_recipientDidNotAnswer();
QString Videochat_Outgoing_unknownIsBusy();
QString Videochat_Outgoing_recipientIsBusy();

constexpr CatalogueEntry kVideochat_title{"Videochat.title", "videochat__title", "Videochat", "Title for Videochat", "",
                                          &Videochat::title};
constexpr CatalogueEntry kVideochat_poorNetwork{
    "Videochat.poorNetwork",
    "videochat__poor_network",
    "Your Internet Connection is Weak.",
    "Warning message displayed to user during a video call if their network strength is weak",
    "",
    &Videochat::poorNetwork};
constexpr CatalogueEntry kVideochat_loseVideo{
    "Videochat.loseVideo",
    "videochat__lose_video",
    "Your video stream may cut out soon.",
    "Warning message displayed to user during a video call that they may lose video",
    "",
    &Videochat::loseVideo};
constexpr CatalogueEntry kVideochat_flipCamera{"Videochat.flipCamera",
                                               "videochat__flip_camera",
                                               "Flip Camera",
                                               "Prompt for a button to switch between front and back camera",
                                               "",
                                               &Videochat::flipCamera};
constexpr CatalogueEntry kVideochat_cameraOff{"Videochat.cameraOff",
                                              "videochat__camera_off",
                                              "Camera Off",
                                              "Prompt for a button to turn video off during a video call",
                                              "",
                                              &Videochat::cameraOff};
constexpr CatalogueEntry kVideochat_cameraOn{"Videochat.cameraOn",
                                             "videochat__camera_on",
                                             "Camera On",
                                             "Prompt for a button to turn video on during a video call",
                                             "",
                                             &Videochat::cameraOn};
constexpr CatalogueEntry kVideochat_audioMute{"Videochat.audioMute",
                                              "videochat__audio_mute",
                                              "Mute Audio",
                                              "Prompt for a button to mute audio during a video call",
                                              "",
                                              &Videochat::audioMute};
constexpr CatalogueEntry kVideochat_audioUnmute{"Videochat.audioUnmute",
                                                "videochat__audio_unmute",
                                                "Unmute Audio",
                                                "Prompt for a button to unmute audio during a video call",
                                                "",
                                                &Videochat::audioUnmute};
constexpr CatalogueEntry kVideochat_callEnd{
    "Videochat.callEnd", "videochat__call_end", "End Call", "Prompt for a button to end video call", "",
    &Videochat::callEnd};
constexpr CatalogueEntry kVideochat_callEndText{"Videochat.callEndText",
                                                "videochat__call_end_text",
                                                "Are you sure you want to end this call?",
                                                "Prompt asking if the user is sure they want to end the call.",
                                                "",
                                                &Videochat::callEndText};
constexpr CatalogueEntry kVideochat_endCallCancel{
    "Videochat.endCallCancel", "videochat__call_end_cancel", "Cancel", "Cancel alert text to abort.", "",
    &Videochat::endCallCancel};
constexpr CatalogueEntry kVideochat_playTogether{
    "Videochat.playTogether", "videochat__play_together", "Play Together", "Prompt for button to open games", "",
    &Videochat::playTogether};
constexpr CatalogueEntry kVideochat_Outgoing_calling{
    "Videochat.Outgoing.calling", "videochat__outgoing__calling", "Calling", "Videochat call status message", "",
    &Videochat::Outgoing::calling};
constexpr CatalogueEntry kVideochat_Outgoing_unknownDidNotAnswer{"Videochat.Outgoing.unknownDidNotAnswer",
                                                                 "videochat__outgoing__unknown_did_not_answer.",
                                                                 "The person you're calling did not answer.",
                                                                 "When an unknown name did not answer a call",
                                                                 "",
                                                                 &Videochat_Outgoing_unknownDidNotAnswer};
constexpr CatalogueEntry kVideochat_Outgoing_recipientDidNotAnswer{"Videochat.Outgoing.recipientDidNotAnswer",
                                                                   "videochat__outgoing__recipient_did_not_answer",
                                                                   "%@ did not answer.",
                                                                   "When a name did not answer a call",
                                                                   "@",
                                                                   &Videochat_Outgoing_recipientDidNotAnswer};
constexpr CatalogueEntry kVideochat_Outgoing_unknownIsBusy{
    "Videochat.Outgoing.unknownIsBusy",
    "videochat__outgoing__unknown_is_busy",
    "The person you're calling is busy right now.",
    "When an unknown name did not answer a call because they are busy",
    "",
    &Videochat_Outgoing_unknownIsBusy};
constexpr CatalogueEntry kVideochat_Outgoing_recipientIsBusy{"Videochat.Outgoing.recipientIsBusy",
                                                             "videochat__outgoing__recipient_is_busy",
                                                             "%@ is busy right now.",
                                                             "When a name did not answer a call because they are busy",
                                                             "@",
                                                             &Videochat_Outgoing_recipientIsBusy};
constexpr CatalogueEntry kVideochat_Response_title{"Videochat.Response.title",
                                                   "videochat__response__title",
                                                   "Would you like to leave a message?",
                                                   "Title for leave message prompt",
                                                   "",
                                                   &Videochat::Response::title};
constexpr CatalogueEntry kVideochat_Response_callMeRightAway{
    "Videochat.Response.callMeRightAway",
    "videochat__response__call_me_right_away",
    "Please call me right away",
    "Message user can send to the other person in a videochat if other user doesn't answer videocall",
    "",
    &Videochat::Response::callMeRightAway};
constexpr CatalogueEntry kVideochat_Response_callMeWhenYouHaveTime{
    "Videochat.Response.callMeWhenYouHaveTime",
    "videochat__response__call_me_when_you_have_time",
    "Call me when you get time",
    "Message user can send to the other person in a videochat if other user doesn't answer videocall",
    "",
    &Videochat::Response::callMeWhenYouHaveTime};
constexpr CatalogueEntry kVideochat_Response_sayHi{
    "Videochat.Response.sayHi",
    "videochat__response_say_his",
    "Just wanted to say hi",
    "Message user can send to the other person in a videochat if other user doesn't answer videocall",
    "",
    &Videochat::Response::sayHi};
constexpr CatalogueEntry kVideochat_Response_noThanks{
    "Videochat.Response.noThanks",
    "videochat__response__no_thanks",
    "No thanks",
    "User doesn't want to send a message to other person in videochat if other person doesn't answer a videocall",
    "",
    &Videochat::Response::noThanks};
constexpr CatalogueEntry kVideochat_Archive_record{
    "Videochat.Archive.record", "videochat__archive__record", "Record", "Button text for starting a recording", "",
    &Videochat::Archive::record};
constexpr CatalogueEntry kVideochat_Archive_waitingForConsent{
    "Videochat.Archive.waitingForConsent",
    "videochat__archive__waiting_for_consent",
    "Waiting for consent",
    "Text that displays while waiting for the other user to consent to having the call recorded",
    "",
    &Videochat::Archive::waitingForConsent};
constexpr CatalogueEntry kVideochat_Archive_recordingDeclined{
    "Videochat.Archive.recordingDeclined",
    "videochat__archive__recording_declined",
    "Recording Declined",
    "Title of alert window when user does not agree to having the call recorded",
    "",
    &Videochat::Archive::recordingDeclined};
constexpr CatalogueEntry kVideochat_Archive_unknownStartedRecording{
    "Videochat.Archive.unknownStartedRecording",
    "videochat__archive__unknown_started_recording",
    "This call is now being recorded.",
    "Alert that the videocall has started recording when no name is available",
    "",
    &Videochat::Archive::unknownStartedRecording};
constexpr CatalogueEntry kVideochat_Archive_unknownDeclinedRecording{
    "Videochat.Archive.unknownDeclinedRecording",
    "videochat__archive__unknown_declined_recording",
    "Recording was declined by your contact.",
    "Text that indicates other user declined to be recorded when no name is available",
    "",
    &Videochat::Archive::unknownDeclinedRecording};
constexpr CatalogueEntry kVideochat_Archive_callNowBeingRecorded{
    "Videochat.Archive.callNowBeingRecorded",
    "videochat__archive__call_now_being_recorded",
    "This call is now being recorded",
    "Text that indicates a video call session is being recorded",
    "",
    &Videochat::Archive::callNowBeingRecorded};
constexpr CatalogueEntry kVideochat_Archive_unknownArchiveDestination{
    "Videochat.Archive.unknownArchiveDestination",
    "videochat__archive__unknown_archive_destination",
    "Your recording will be sent to your email in a few minutes.",
    "Message presented to user when they end a recorded call and no email is available",
    "",
    &Videochat::Archive::unknownArchiveDestination};
constexpr CatalogueEntry kVideochat_Error_noLongerActive{"Videochat.Error.noLongerActive",
                                                         "videochat__error__no_longer_active",
                                                         "Call no longer active",
                                                         "Explanation for trying to answer an inactive call",
                                                         "",
                                                         &Videochat::Error::noLongerActive};
constexpr CatalogueEntry kVideochat_Error_generic{"Videochat.Error.generic",
                                                  "videochat__error__generic",
                                                  "Unable to answer call",
                                                  "General error when trying to answer a call",
                                                  "",
                                                  &Videochat::Error::generic};
constexpr CatalogueEntry kVideochat_Error_answer{
    "Videochat.Error.answer",
    "videochat__error__answer",
    "Unable to answer call",
    "Message displayed to the user when an error occurs trying to answer a videocall.",
    "",
    &Videochat::Error::answer};
constexpr CatalogueEntry kVideochat_Error_connect{
    "Videochat.Error.connect",
    "videochat__error__connect",
    "Unable to connect call",
    "Message displayed to user when there is an error connecting to a videocall",
    "",
    &Videochat::Error::connect};
constexpr CatalogueEntry kVideochat_Error_initiate{
    "Videochat.Error.initiate",
    "videochat__error__initiate",
    "There was an error initiating the call. Please try again later or call support for assistance.",
    "Message displayed to the user when there is an error initiating a videocall",
    "",
    &Videochat::Error::initiate};
constexpr CatalogueEntry kVideochat_Error_sendResponse{
    "Videochat.Error.sendResponse",
    "videochat__error__send_response",
    "Error sending response",
    "Error message displayed to the user if sending a response to the callee of a videochat fails",
    "",
    &Videochat::Error::sendResponse};
constexpr CatalogueEntry kVideochat_Error_archiveStart{
    "Videochat.Error.archiveStart",
    "videochat__error__archive_start",
    "Error starting recording",
    "Error message displayed if the videochat archive can't be started",
    "",
    &Videochat::Error::archiveStart};
constexpr CatalogueEntry kVideochat_Outgoing_callingWho{"Videochat.Outgoing.calling(who)",
                                                        "videochat__outgoing__calling_who",
                                                        "Calling %@",
                                                        "Videochat call status message with name",
                                                        "@",
                                                        nullptr};
constexpr CatalogueEntry kVideochat_Archive_nameStartedRecording{
    "Videochat.Archive.nameStartedRecording",
    "videochat__archive__name_started_recording",
    "%@ has started recording this call.",
    "Alert that a user has started recording the videocall",
    "@",
    nullptr};
constexpr CatalogueEntry kVideochat_Archive_nameDeclinedRecording{
    "Videochat.Archive.nameDeclinedRecording",
    "videochat__archive__name_declined_recording",
    "%@ has declined recording.",
    "Text that displays when the other user does not agree to having the call recorded",
    "@",
    nullptr};
constexpr CatalogueEntry kVideochat_Archive_archiveDestination{"Videochat.Archive.archiveDestination",
                                                               "videochat__archive__archive_destination",
                                                               "Your recording will be sent to %@ in a few minutes.",
                                                               "Message ",
                                                               "@",
                                                               nullptr};

constexpr const CatalogueEntry *entries[] = {
    &kVideochat_title,
    &kVideochat_poorNetwork,
    &kVideochat_loseVideo,
    &kVideochat_flipCamera,
    &kVideochat_cameraOff,
    &kVideochat_cameraOn,
    &kVideochat_audioMute,
    &kVideochat_audioUnmute,
    &kVideochat_callEnd,
    &kVideochat_callEndText,
    &kVideochat_endCallCancel,
    &kVideochat_playTogether,
    &kVideochat_Outgoing_calling,
    &kVideochat_Outgoing_unknownDidNotAnswer,
    &kVideochat_Outgoing_recipientDidNotAnswer,
    &kVideochat_Outgoing_unknownIsBusy,
    &kVideochat_Outgoing_recipientIsBusy,
    &kVideochat_Response_title,
    &kVideochat_Response_callMeRightAway,
    &kVideochat_Response_callMeWhenYouHaveTime,
    &kVideochat_Response_sayHi,
    &kVideochat_Response_noThanks,
    &kVideochat_Archive_record,
    &kVideochat_Archive_waitingForConsent,
    &kVideochat_Archive_recordingDeclined,
    &kVideochat_Archive_unknownStartedRecording,
    &kVideochat_Archive_unknownDeclinedRecording,
    &kVideochat_Archive_callNowBeingRecorded,
    &kVideochat_Archive_unknownArchiveDestination,
    &kVideochat_Error_noLongerActive,
    &kVideochat_Error_generic,
    &kVideochat_Error_answer,
    &kVideochat_Error_connect,
    &kVideochat_Error_initiate,
    &kVideochat_Error_sendResponse,
    &kVideochat_Error_archiveStart,
    &kVideochat_Outgoing_callingWho,
    &kVideochat_Archive_nameStartedRecording,
    &kVideochat_Archive_nameDeclinedRecording,
    &kVideochat_Archive_archiveDestination,
};

LOCALIZED_STRING_ENTRY(Videochat_Outgoing_unknownDidNotAnswer, kVideochat_Outgoing_unknownDidNotAnswer)
LOCALIZED_STRING_ENTRY(Videochat_Outgoing_recipientDidNotAnswer, kVideochat_Outgoing_recipientDidNotAnswer)
LOCALIZED_STRING_ENTRY(Videochat_Outgoing_unknownIsBusy, kVideochat_Outgoing_unknownIsBusy)
LOCALIZED_STRING_ENTRY(Videochat_Outgoing_recipientIsBusy, kVideochat_Outgoing_recipientIsBusy)

} // namespace

LOCALIZED_STRING_ENTRY(Videochat::title, kVideochat_title)
LOCALIZED_STRING_ENTRY(Videochat::poorNetwork, kVideochat_poorNetwork)
LOCALIZED_STRING_ENTRY(Videochat::loseVideo, kVideochat_loseVideo)
LOCALIZED_STRING_ENTRY(Videochat::flipCamera, kVideochat_flipCamera)
LOCALIZED_STRING_ENTRY(Videochat::cameraOff, kVideochat_cameraOff)
LOCALIZED_STRING_ENTRY(Videochat::cameraOn, kVideochat_cameraOn)
LOCALIZED_STRING_ENTRY(Videochat::audioMute, kVideochat_audioMute)
LOCALIZED_STRING_ENTRY(Videochat::audioUnmute, kVideochat_audioUnmute)
LOCALIZED_STRING_ENTRY(Videochat::callEnd, kVideochat_callEnd)
LOCALIZED_STRING_ENTRY(Videochat::callEndText, kVideochat_callEndText)
LOCALIZED_STRING_ENTRY(Videochat::endCallCancel, kVideochat_endCallCancel)
LOCALIZED_STRING_ENTRY(Videochat::playTogether, kVideochat_playTogether)
LOCALIZED_STRING_ENTRY(Videochat::Outgoing::calling, kVideochat_Outgoing_calling)
LOCALIZED_STRING_ENTRY(Videochat::Response::title, kVideochat_Response_title)
LOCALIZED_STRING_ENTRY(Videochat::Response::callMeRightAway, kVideochat_Response_callMeRightAway)
LOCALIZED_STRING_ENTRY(Videochat::Response::callMeWhenYouHaveTime, kVideochat_Response_callMeWhenYouHaveTime)
LOCALIZED_STRING_ENTRY(Videochat::Response::sayHi, kVideochat_Response_sayHi)
LOCALIZED_STRING_ENTRY(Videochat::Response::noThanks, kVideochat_Response_noThanks)
LOCALIZED_STRING_ENTRY(Videochat::Archive::record, kVideochat_Archive_record)
LOCALIZED_STRING_ENTRY(Videochat::Archive::waitingForConsent, kVideochat_Archive_waitingForConsent)
LOCALIZED_STRING_ENTRY(Videochat::Archive::recordingDeclined, kVideochat_Archive_recordingDeclined)
LOCALIZED_STRING_ENTRY(Videochat::Archive::unknownStartedRecording, kVideochat_Archive_unknownStartedRecording)
LOCALIZED_STRING_ENTRY(Videochat::Archive::unknownDeclinedRecording, kVideochat_Archive_unknownDeclinedRecording)
LOCALIZED_STRING_ENTRY(Videochat::Archive::callNowBeingRecorded, kVideochat_Archive_callNowBeingRecorded)
LOCALIZED_STRING_ENTRY(Videochat::Archive::unknownArchiveDestination, kVideochat_Archive_unknownArchiveDestination)
LOCALIZED_STRING_ENTRY(Videochat::Error::noLongerActive, kVideochat_Error_noLongerActive)
LOCALIZED_STRING_ENTRY(Videochat::Error::generic, kVideochat_Error_generic)
LOCALIZED_STRING_ENTRY(Videochat::Error::answer, kVideochat_Error_answer)
LOCALIZED_STRING_ENTRY(Videochat::Error::connect, kVideochat_Error_connect)
LOCALIZED_STRING_ENTRY(Videochat::Error::initiate, kVideochat_Error_initiate)
LOCALIZED_STRING_ENTRY(Videochat::Error::sendResponse, kVideochat_Error_sendResponse)
LOCALIZED_STRING_ENTRY(Videochat::Error::archiveStart, kVideochat_Error_archiveStart)

QString Videochat::poorNetworkWarning()
{
    return poorNetwork() + QLatin1Char('\n') + loseVideo();
}

QString Videochat::Outgoing::calling(const std::optional<QString> &who)
{
    return Catalogue::format(kVideochat_Outgoing_callingWho, {who.value_or(QString())});
}

QString Videochat::Outgoing::didNotAnswer(const std::optional<QString> &by)
{
    if (!by)
        return Videochat_Outgoing_unknownDidNotAnswer();
    return Catalogue::fill(kVideochat_Outgoing_recipientDidNotAnswer, Videochat_Outgoing_recipientDidNotAnswer(),
                           {*by});
}

QString Videochat::Outgoing::busy(const std::optional<QString> &by)
{
    if (!by)
        return Videochat_Outgoing_unknownIsBusy();
    return Catalogue::fill(kVideochat_Outgoing_recipientIsBusy, Videochat_Outgoing_recipientIsBusy(), {*by});
}

QString Videochat::Archive::nameStartedRecording(const std::optional<QString> &who)
{
    if (!who)
        return unknownStartedRecording();
    return Catalogue::format(kVideochat_Archive_nameStartedRecording, {*who});
}

QString Videochat::Archive::nameDeclinedRecording(const std::optional<QString> &who)
{
    if (!who)
        return unknownDeclinedRecording();
    return Catalogue::format(kVideochat_Archive_nameDeclinedRecording, {*who});
}

QString Videochat::Archive::archiveDestination(const std::optional<QString> &email)
{
    if (!email)
        return unknownArchiveDestination();
    return Catalogue::format(kVideochat_Archive_archiveDestination, {*email});
}

namespace Catalogue {

std::span<const CatalogueEntry *const> videochatEntries()
{
    return entries;
}

} // namespace Catalogue

} // namespace LocalizedString
