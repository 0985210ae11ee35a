#include "Core/Localization/LocalizedString.h"

#include "Core/Localization/Catalogue.h"

#include <span>

namespace LocalizedString {

namespace {

QString doneDeclarative();
QString doneExclamatory();

constexpr CatalogueEntry kapp{"app", "app", "Lorvane", "Application name", "", &app};
constexpr CatalogueEntry kaccountPausedTitle{
    "accountPausedTitle", "account_paused_title", "Your account is paused.", "", "", &accountPausedTitle};
constexpr CatalogueEntry kback{"back", "back", "Back", "Back action", "", &back};
constexpr CatalogueEntry kbasicPlanPausedTitle{
    "basicPlanPausedTitle", "basic_plan_paused_title", "Your account is on a Basic Plan.", "", "",
    &basicPlanPausedTitle};
constexpr CatalogueEntry kcallMemberExperience{
    "callMemberExperience", "call_member_experience", "Call Member Experience", "CTA for Calling Support", "",
    &callMemberExperience};
constexpr CatalogueEntry kcontactMemberExperienceForAssistance{"contactMemberExperienceForAssistance",
                                                               "contact_member_experience_for_assistance",
                                                               "Please contact Member Experience for assistance.",
                                                               "",
                                                               "",
                                                               &contactMemberExperienceForAssistance};
constexpr CatalogueEntry kdismiss{"dismiss", "dismiss", "Dismiss", "Dismiss action", "", &dismiss};
constexpr CatalogueEntry kok{"ok", "ok", "OK", "Affirmative action", "", &ok};
constexpr CatalogueEntry kno{"no", "no", "No", "Negative action", "", &no};
constexpr CatalogueEntry kyes{"yes", "yes", "Yes", "Affirmative response", "", &yes};
constexpr CatalogueEntry kthankYou{"thankYou", "thank_you", "Thank You", "Thank You text", "", &thankYou};
constexpr CatalogueEntry kselect{"select", "select", "Select", "Select command", "", &select};
constexpr CatalogueEntry kdeselect{"deselect", "deselect", "Deselect", "Deselect command", "", &deselect};
constexpr CatalogueEntry knext{"next", "next", "Next", "Next command", "", &next};
constexpr CatalogueEntry kon{"on", "on", "On", "Status of activity", "", &on};
constexpr CatalogueEntry koff{"off", "off", "Off", "Status of inactivity", "", &off};
constexpr CatalogueEntry kcancel{"cancel", "cancel", "Cancel", "Cancellation action", "", &cancel};
constexpr CatalogueEntry kclose{"close", "close", "Close", "Close action", "", &close};
constexpr CatalogueEntry kdelete{"delete", "delete", "Delete", "Deletion action", "", &delete_};
constexpr CatalogueEntry klorvaneUser{"lorvaneUser", "lorvane_user", "Lorvane User", "", "", &lorvaneUser};
constexpr CatalogueEntry khide{"hide", "hide", "Hide", "Hide action", "", &hide};
constexpr CatalogueEntry kchooseAction{
    "chooseAction", "choose_action", "Choose an action", "Action decision prompt", "", &chooseAction};
constexpr CatalogueEntry khome{"home", "home", "Home", "Title for main navigation button", "", &home};
constexpr CatalogueEntry kunknown{
    "unknown", "unknown", "Unknown", "Unknown source (e.g. name provided for unknown phone caller)", "", &unknown};
constexpr CatalogueEntry kview{"view", "view", "View", "View action", "", &view};
constexpr CatalogueEntry kremove{"remove", "remove", "Remove", "Remove action", "", &remove};
constexpr CatalogueEntry kloading{"loading", "loading", "Loading", "Loading indication", "", &loading};
constexpr CatalogueEntry kdoneDeclarative{"doneDeclarative", "done_declarative", "Done", "Declarative completion", "",
                                          &doneDeclarative};
constexpr CatalogueEntry kdoneExclamatory{"doneExclamatory", "done_exclamatory", "Done!", "Exclamatory completion", "",
                                          &doneExclamatory};
constexpr CatalogueEntry kcomplete{"complete", "complete", "Complete", "Something is complete", "", &complete};
constexpr CatalogueEntry kareYouSure{
    "areYouSure", "are_you_sure", "Are you sure?", "Title making sure someone wants to so something", "", &areYouSure};
constexpr CatalogueEntry kemail{"email", "email", "Email", "Button title to email a user", "", &email};
constexpr CatalogueEntry kemailAddress{"emailAddress", "email_address", "Email Address", "Title for email address", "",
                                       &emailAddress};
constexpr CatalogueEntry ksms{"sms", "sms", "Text Message", "Button title to text message a user", "", &sms};
constexpr CatalogueEntry kvoiceCall{"voiceCall", "voice_call", "Voice Call", "Button title to voice call a user",
                                    "",          &voiceCall};
constexpr CatalogueEntry know{"now", "now", "now", "Now", "", &now};
constexpr CatalogueEntry ktime{"time", "time", "Time", "The word time", "", &time};
constexpr CatalogueEntry kwaiting{"waiting", "waiting", "Waiting...", "Wainting for something", "", &waiting};
constexpr CatalogueEntry kretry{"retry", "retry", "Retry", "Redo something", "", &retry};
constexpr CatalogueEntry kcallSupport{"callSupport", "call_support", "Call Support", "Text for calling support", "",
                                      &callSupport};
constexpr CatalogueEntry ksave{"save", "save", "Save", "Text for save button", "", &save};
constexpr CatalogueEntry ksaveChanges{
    "saveChanges", "save_changes", "Save Changes", "Text for save profile photo button", "", &saveChanges};
constexpr CatalogueEntry kunsavedChanges{
    "unsavedChanges", "unsaved_changes", "Unsaved Changes", "Title for unsaved changes", "", &unsavedChanges};
constexpr CatalogueEntry kunsavedChangesConfirm{"unsavedChangesConfirm",
                                                "unsaved_changes_confirm",
                                                "Are you sure you want to go back? All unsaved changes will be lost.",
                                                "Confirmation message when posed with discarding unsaved changes",
                                                "",
                                                &unsavedChangesConfirm};
constexpr CatalogueEntry klistItemOne{"listItemOne", "list_item_one", "Live support", "", "", &listItemOne};
constexpr CatalogueEntry klistItemTwo{"listItemTwo", "list_item_two", "Make voice & video calls", "", "", &listItemTwo};
constexpr CatalogueEntry klistItemThree{"listItemThree", "list_item_three", "Share & comment on photos", "", "",
                                        &listItemThree};
constexpr CatalogueEntry klistItemFour{"listItemFour", "list_item_four", "Send messages", "", "", &listItemFour};
constexpr CatalogueEntry knoThanks{"noThanks", "no_thanks", "No thanks", "Declining action", "", &noThanks};
constexpr CatalogueEntry kName{"name", "name", "%1$@ %2$@", "Name with format", "@@", nullptr};

constexpr const CatalogueEntry *entries[] = {
    &kapp,
    &kaccountPausedTitle,
    &kback,
    &kbasicPlanPausedTitle,
    &kcallMemberExperience,
    &kcontactMemberExperienceForAssistance,
    &kdismiss,
    &kok,
    &kno,
    &kyes,
    &kthankYou,
    &kselect,
    &kdeselect,
    &knext,
    &kon,
    &koff,
    &kcancel,
    &kclose,
    &kdelete,
    &klorvaneUser,
    &khide,
    &kchooseAction,
    &khome,
    &kunknown,
    &kview,
    &kremove,
    &kloading,
    &kdoneDeclarative,
    &kdoneExclamatory,
    &kcomplete,
    &kareYouSure,
    &kemail,
    &kemailAddress,
    &ksms,
    &kvoiceCall,
    &know,
    &ktime,
    &kwaiting,
    &kretry,
    &kcallSupport,
    &ksave,
    &ksaveChanges,
    &kunsavedChanges,
    &kunsavedChangesConfirm,
    &klistItemOne,
    &klistItemTwo,
    &klistItemThree,
    &klistItemFour,
    &knoThanks,
    &kName,
};

LOCALIZED_STRING_ENTRY(doneDeclarative, kdoneDeclarative)
LOCALIZED_STRING_ENTRY(doneExclamatory, kdoneExclamatory)

} // namespace

LOCALIZED_STRING_ENTRY(app, kapp)
LOCALIZED_STRING_ENTRY(accountPausedTitle, kaccountPausedTitle)
LOCALIZED_STRING_ENTRY(back, kback)
LOCALIZED_STRING_ENTRY(basicPlanPausedTitle, kbasicPlanPausedTitle)
LOCALIZED_STRING_ENTRY(callMemberExperience, kcallMemberExperience)
LOCALIZED_STRING_ENTRY(contactMemberExperienceForAssistance, kcontactMemberExperienceForAssistance)
LOCALIZED_STRING_ENTRY(dismiss, kdismiss)
LOCALIZED_STRING_ENTRY(ok, kok)
LOCALIZED_STRING_ENTRY(no, kno)
LOCALIZED_STRING_ENTRY(yes, kyes)
LOCALIZED_STRING_ENTRY(thankYou, kthankYou)
LOCALIZED_STRING_ENTRY(select, kselect)
LOCALIZED_STRING_ENTRY(deselect, kdeselect)
LOCALIZED_STRING_ENTRY(next, knext)
LOCALIZED_STRING_ENTRY(on, kon)
LOCALIZED_STRING_ENTRY(off, koff)
LOCALIZED_STRING_ENTRY(cancel, kcancel)
LOCALIZED_STRING_ENTRY(close, kclose)
LOCALIZED_STRING_ENTRY(delete_, kdelete)
LOCALIZED_STRING_ENTRY(lorvaneUser, klorvaneUser)
LOCALIZED_STRING_ENTRY(hide, khide)
LOCALIZED_STRING_ENTRY(chooseAction, kchooseAction)
LOCALIZED_STRING_ENTRY(home, khome)
LOCALIZED_STRING_ENTRY(unknown, kunknown)
LOCALIZED_STRING_ENTRY(view, kview)
LOCALIZED_STRING_ENTRY(remove, kremove)
LOCALIZED_STRING_ENTRY(loading, kloading)
LOCALIZED_STRING_ENTRY(complete, kcomplete)
LOCALIZED_STRING_ENTRY(areYouSure, kareYouSure)
LOCALIZED_STRING_ENTRY(email, kemail)
LOCALIZED_STRING_ENTRY(emailAddress, kemailAddress)
LOCALIZED_STRING_ENTRY(sms, ksms)
LOCALIZED_STRING_ENTRY(voiceCall, kvoiceCall)
LOCALIZED_STRING_ENTRY(now, know)
LOCALIZED_STRING_ENTRY(time, ktime)
LOCALIZED_STRING_ENTRY(waiting, kwaiting)
LOCALIZED_STRING_ENTRY(retry, kretry)
LOCALIZED_STRING_ENTRY(callSupport, kcallSupport)
LOCALIZED_STRING_ENTRY(save, ksave)
LOCALIZED_STRING_ENTRY(saveChanges, ksaveChanges)
LOCALIZED_STRING_ENTRY(unsavedChanges, kunsavedChanges)
LOCALIZED_STRING_ENTRY(unsavedChangesConfirm, kunsavedChangesConfirm)
LOCALIZED_STRING_ENTRY(listItemOne, klistItemOne)
LOCALIZED_STRING_ENTRY(listItemTwo, klistItemTwo)
LOCALIZED_STRING_ENTRY(listItemThree, klistItemThree)
LOCALIZED_STRING_ENTRY(listItemFour, klistItemFour)
LOCALIZED_STRING_ENTRY(noThanks, knoThanks)

QString done(std::optional<bool> exclamation)
{
    return exclamation.value_or(false) ? doneExclamatory() : doneDeclarative();
}

QString name(const std::optional<QString> &first, const std::optional<QString> &last)
{
    return Catalogue::format(kName, {first.value_or(QString()), last.value_or(QString())});
}

namespace Catalogue {

std::span<const CatalogueEntry *const> topLevelEntries()
{
    return entries;
}

} // namespace Catalogue

} // namespace LocalizedString
