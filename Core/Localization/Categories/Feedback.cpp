#include "Core/Localization/Categories/Feedback.h"

#include "Core/Localization/Catalogue.h"

#include <span>

namespace LocalizedString {

namespace {

QString Feedback_askName();
QString Feedback_askNameless();

constexpr CatalogueEntry kFeedback_askName{
    "Feedback.askName", "feed__feedback_named", "Hi %@, are you satisfied with Lorvane?", "Ask for feedback", "@",
    &Feedback_askName};
constexpr CatalogueEntry kFeedback_askNameless{"Feedback.askNameless",
                                               "feed__feedback_unnamed",
                                               "Hi, are you satisfied with Lorvane?",
                                               "Ask for feedback nameless",
                                               "",
                                               &Feedback_askNameless};
constexpr CatalogueEntry kFeedback_submit{"Feedback.submit",
                                          "feed__feedback_submit",
                                          "Submit Feedback",
                                          "Label text for button to submit feedback to Lorvane",
                                          "",
                                          &Feedback::submit};
constexpr CatalogueEntry kFeedback_thankYouLong{
    "Feedback.thankYouLong",
    "feed__thank_you_long",
    "Your feedback is helping us improve the lives of older adults and their loved ones.\n\nShare more feedback with "
    "us anytime from the settings menu.",
    "Thank you text shown if feedback came from main feed",
    "",
    &Feedback::thankYouLong};
constexpr CatalogueEntry kFeedback_thankYouShort{
    "Feedback.thankYouShort",
    "feed__thank_you_short",
    "Your feedback is helping us improve the lives of older adults and their loved ones.\n\n",
    "Thank you text shown if feedback came from settings",
    "",
    &Feedback::thankYouShort};
constexpr CatalogueEntry kFeedback_shareTitle{
    "Feedback.shareTitle", "feed__share_title", "Share your feedback", "Title for feedback form", "",
    &Feedback::shareTitle};
constexpr CatalogueEntry kFeedback_shareDescription{
    "Feedback.shareDescription",
    "feed__share_description",
    "We are always interested in what our customers have to say! Your feedback helps us understand how our members "
    "would like to improve the Lorvane product.",
    "Text describing why we wan't feedback",
    "",
    &Feedback::shareDescription};
constexpr CatalogueEntry kFeedback_sharePlaceholder{
    "Feedback.sharePlaceholder", "feed__share_placeholder", "Tap to type", "Placeholder for feedback textview", "",
    &Feedback::sharePlaceholder};
constexpr CatalogueEntry kFeedback_shareAlertTitle{"Feedback.shareAlertTitle",
                                                   "feed__share_alert_title",
                                                   "Are you sure?",
                                                   "Title for alert if user tries to close",
                                                   "",
                                                   &Feedback::shareAlertTitle};
constexpr CatalogueEntry kFeedback_shareAlertMessage{"Feedback.shareAlertMessage",
                                                     "feed__share_alert_message",
                                                     "If you close this page, all your progress will be lost",
                                                     "Message for alert if user tries to close",
                                                     "",
                                                     &Feedback::shareAlertMessage};
constexpr CatalogueEntry kFeedback_shareCancel{
    "Feedback.shareCancel", "feed__share_cancel_btn", "Cancel", "Title for cancel button", "", &Feedback::shareCancel};
constexpr CatalogueEntry kFeedback_absolutely{"Feedback.absolutely",
                                              "feed__feedback_absolutely",
                                              "Absolutely",
                                              "Label for choosing 'Absolutely' in feedback form",
                                              "",
                                              &Feedback::absolutely};
constexpr CatalogueEntry kFeedback_somewhat{
    "Feedback.somewhat", "feed__feedback_somewhat", "Somewhat", "Label for choosing 'Somewhat' in feedback form", "",
    &Feedback::somewhat};
constexpr CatalogueEntry kFeedback_notAtAll{"Feedback.notAtAll",
                                            "feed__feedback_notatall",
                                            "Not At All",
                                            "Label for choosing 'Not At All' in feedback form",
                                            "",
                                            &Feedback::notAtAll};

constexpr const CatalogueEntry *entries[] = {
    &kFeedback_askName,         &kFeedback_askNameless,       &kFeedback_submit,           &kFeedback_thankYouLong,
    &kFeedback_thankYouShort,   &kFeedback_shareTitle,        &kFeedback_shareDescription, &kFeedback_sharePlaceholder,
    &kFeedback_shareAlertTitle, &kFeedback_shareAlertMessage, &kFeedback_shareCancel,      &kFeedback_absolutely,
    &kFeedback_somewhat,        &kFeedback_notAtAll,
};

LOCALIZED_STRING_ENTRY(Feedback_askName, kFeedback_askName)
LOCALIZED_STRING_ENTRY(Feedback_askNameless, kFeedback_askNameless)

} // namespace

LOCALIZED_STRING_ENTRY(Feedback::submit, kFeedback_submit)
LOCALIZED_STRING_ENTRY(Feedback::thankYouLong, kFeedback_thankYouLong)
LOCALIZED_STRING_ENTRY(Feedback::thankYouShort, kFeedback_thankYouShort)
LOCALIZED_STRING_ENTRY(Feedback::shareTitle, kFeedback_shareTitle)
LOCALIZED_STRING_ENTRY(Feedback::shareDescription, kFeedback_shareDescription)
LOCALIZED_STRING_ENTRY(Feedback::sharePlaceholder, kFeedback_sharePlaceholder)
LOCALIZED_STRING_ENTRY(Feedback::shareAlertTitle, kFeedback_shareAlertTitle)
LOCALIZED_STRING_ENTRY(Feedback::shareAlertMessage, kFeedback_shareAlertMessage)
LOCALIZED_STRING_ENTRY(Feedback::shareCancel, kFeedback_shareCancel)
LOCALIZED_STRING_ENTRY(Feedback::absolutely, kFeedback_absolutely)
LOCALIZED_STRING_ENTRY(Feedback::somewhat, kFeedback_somewhat)
LOCALIZED_STRING_ENTRY(Feedback::notAtAll, kFeedback_notAtAll)

QString Feedback::ask(const std::optional<QString> &name)
{
    if (!name)
        return Feedback_askNameless();
    return Catalogue::fill(kFeedback_askName, Feedback_askName(), {*name});
}

namespace Catalogue {

std::span<const CatalogueEntry *const> feedbackEntries()
{
    return entries;
}

} // namespace Catalogue

} // namespace LocalizedString
