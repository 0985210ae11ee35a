#include "Core/Localization/Categories/VideochatFeedback.h"

#include "Core/Localization/Catalogue.h"

#include <span>

namespace LocalizedString {

namespace {

constexpr CatalogueEntry kVideochatFeedback_title{
    "VideochatFeedback.title", "call_quality_feedback__title", "Video Call Feedback", "Title for screen", "",
    &VideochatFeedback::title};
constexpr CatalogueEntry kVideochatFeedback_helpLorvaneImrpoveMsg{
    "VideochatFeedback.helpLorvaneImrpoveMsg",
    "call_quality_feedback__help_lorvane_improve_msg",
    "Help Lorvane improve the quality of your video call.",
    "Message to explain what feedback prompt is for",
    "",
    &VideochatFeedback::helpLorvaneImrpoveMsg};
constexpr CatalogueEntry kVideochatFeedback_howWasQuality{"VideochatFeedback.howWasQuality",
                                                          "call_quality_feedback__how_was_quality",
                                                          "How was the call quality?",
                                                          "Quality question label",
                                                          "",
                                                          &VideochatFeedback::howWasQuality};
constexpr CatalogueEntry kVideochatFeedback_good{
    "VideochatFeedback.good", "call_quality_feedback__good", "Good", "Label for call quality", "",
    &VideochatFeedback::good};
constexpr CatalogueEntry kVideochatFeedback_bad{
    "VideochatFeedback.bad", "call_quality_feedback__bad", "Bad", "Label for call quality", "",
    &VideochatFeedback::bad};
constexpr CatalogueEntry kVideochatFeedback_okay{
    "VideochatFeedback.okay", "call_quality_feedback__okay", "Okay", "Label for call quality", "",
    &VideochatFeedback::okay};
constexpr CatalogueEntry kVideochatFeedback_whatNeedsImprovement{"VideochatFeedback.whatNeedsImprovement",
                                                                 "call_quality_feedback__what_needs_improvement",
                                                                 "What needs improvement?",
                                                                 "Label asking what needs improvement",
                                                                 "",
                                                                 &VideochatFeedback::whatNeedsImprovement};
constexpr CatalogueEntry kVideochatFeedback_audioQuality{"VideochatFeedback.audioQuality",
                                                         "call_quality_feedback__audio_quality",
                                                         "Audio Quality",
                                                         "Audio quality label",
                                                         "",
                                                         &VideochatFeedback::audioQuality};
constexpr CatalogueEntry kVideochatFeedback_videoQuality{"VideochatFeedback.videoQuality",
                                                         "call_quality_feedback__video_quality",
                                                         "Video Quality",
                                                         "Video quality label",
                                                         "",
                                                         &VideochatFeedback::videoQuality};
constexpr CatalogueEntry kVideochatFeedback_sendFeedback{"VideochatFeedback.sendFeedback",
                                                         "call_quality_feedback__send_feedback",
                                                         "Send Feedback",
                                                         "Send feedback button label",
                                                         "",
                                                         &VideochatFeedback::sendFeedback};
constexpr CatalogueEntry kVideochatFeedback_dontAskAgain{"VideochatFeedback.dontAskAgain",
                                                         "call_quality_feedback__dont_ask_again",
                                                         "Don't ask me again",
                                                         "Don't ask again button label",
                                                         "",
                                                         &VideochatFeedback::dontAskAgain};
constexpr CatalogueEntry kVideochatFeedback_gladYouLikedIt{"VideochatFeedback.gladYouLikedIt",
                                                           "call_quality_feedback__glad_you_liked_it",
                                                           "Glad you liked it!",
                                                           "Message to user for sending positive feedback",
                                                           "",
                                                           &VideochatFeedback::gladYouLikedIt};
constexpr CatalogueEntry kVideochatFeedback_thankYouForFeedback{"VideochatFeedback.thankYouForFeedback",
                                                                "call_quality_feedback__thanks_you_for_feedback",
                                                                "Thank you for your feedback.",
                                                                "Message thanking user for sending feedbacl",
                                                                "",
                                                                &VideochatFeedback::thankYouForFeedback};

constexpr const CatalogueEntry *entries[] = {
    &kVideochatFeedback_title,
    &kVideochatFeedback_helpLorvaneImrpoveMsg,
    &kVideochatFeedback_howWasQuality,
    &kVideochatFeedback_good,
    &kVideochatFeedback_bad,
    &kVideochatFeedback_okay,
    &kVideochatFeedback_whatNeedsImprovement,
    &kVideochatFeedback_audioQuality,
    &kVideochatFeedback_videoQuality,
    &kVideochatFeedback_sendFeedback,
    &kVideochatFeedback_dontAskAgain,
    &kVideochatFeedback_gladYouLikedIt,
    &kVideochatFeedback_thankYouForFeedback,
};

} // namespace

LOCALIZED_STRING_ENTRY(VideochatFeedback::title, kVideochatFeedback_title)
LOCALIZED_STRING_ENTRY(VideochatFeedback::helpLorvaneImrpoveMsg, kVideochatFeedback_helpLorvaneImrpoveMsg)
LOCALIZED_STRING_ENTRY(VideochatFeedback::howWasQuality, kVideochatFeedback_howWasQuality)
LOCALIZED_STRING_ENTRY(VideochatFeedback::good, kVideochatFeedback_good)
LOCALIZED_STRING_ENTRY(VideochatFeedback::bad, kVideochatFeedback_bad)
LOCALIZED_STRING_ENTRY(VideochatFeedback::okay, kVideochatFeedback_okay)
LOCALIZED_STRING_ENTRY(VideochatFeedback::whatNeedsImprovement, kVideochatFeedback_whatNeedsImprovement)
LOCALIZED_STRING_ENTRY(VideochatFeedback::audioQuality, kVideochatFeedback_audioQuality)
LOCALIZED_STRING_ENTRY(VideochatFeedback::videoQuality, kVideochatFeedback_videoQuality)
LOCALIZED_STRING_ENTRY(VideochatFeedback::sendFeedback, kVideochatFeedback_sendFeedback)
LOCALIZED_STRING_ENTRY(VideochatFeedback::dontAskAgain, kVideochatFeedback_dontAskAgain)
LOCALIZED_STRING_ENTRY(VideochatFeedback::gladYouLikedIt, kVideochatFeedback_gladYouLikedIt)
LOCALIZED_STRING_ENTRY(VideochatFeedback::thankYouForFeedback, kVideochatFeedback_thankYouForFeedback)

namespace Catalogue {

std::span<const CatalogueEntry *const> videochatFeedbackEntries()
{
    return entries;
}

} // namespace Catalogue

} // namespace LocalizedString
