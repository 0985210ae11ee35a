#pragma once

#include <QString>
#include <optional>

namespace LocalizedString {

QString app();
QString accountPausedTitle();
QString back();
QString basicPlanPausedTitle();
QString callMemberExperience();
QString contactMemberExperienceForAssistance();
QString dismiss();
QString ok();
QString no();
QString yes();
QString thankYou();
QString select();
QString deselect();
QString next();
QString on();
QString off();
QString cancel();
QString close();
QString delete_();
QString lorvaneUser();
QString hide();
QString chooseAction();
QString home();
QString unknown();
QString view();
QString remove();
QString loading();
QString complete();
QString areYouSure();
QString email();
QString emailAddress();
QString sms();
QString voiceCall();
QString now();
QString time();
QString waiting();
QString retry();
QString callSupport();
QString save();
QString saveChanges();
QString unsavedChanges();
QString unsavedChangesConfirm();
QString listItemOne();
QString listItemTwo();
QString listItemThree();
QString listItemFour();
QString noThanks();
// "Done!" when exclamation is true, "Done" otherwise.
QString done(std::optional<bool> exclamation = false);
// A person's display name from a first and a last name; an absent part counts as the empty text.
QString name(const std::optional<QString> &first, const std::optional<QString> &last);

} // namespace LocalizedString
