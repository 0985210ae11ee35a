/*
 * Walks the entries that allEntries() returns and holds them to rules on keys, paths, English
 * texts, argument signatures and readers, then pins a list of irregular entries letter by letter.
 * The checks lean on one another: findPath gives the first match, which is the right one only
 * while paths are unique, and a separate test proves that. One test swaps the support phone
 * provider, which outlives the test, and so has to put it back before it ends.
 */
#include "Core/Localization/Format.h"
#include "Core/Localization/Registry.h"

#include "Core/Localization/SupportPhone.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>

#include <map>
#include <set>
#include <string>

using LocalizedString::CatalogueEntry;
using LocalizedString::Catalogue::allEntries;

namespace {

// Compares the characters of the path by a linear scan and gives nullptr for an unknown path, so a
// caller has to check the result before reading the entry.
const CatalogueEntry *findPath(const std::string &path)
{
    for (const CatalogueEntry *entry : allEntries()) {
        if (path == entry->path)
            return entry;
    }
    return nullptr;
}

// Groups the paths by key and keeps the groups with more than one path. Two entries under one key
// share one translation, so such a pair has to be listed here on purpose.
TEST(Catalogue, KeysAreUniqueButForTheTwoSharedOnes)
{
    // The inner set merges an entry listed twice under the same path and key, so that kind of
    // duplicate does not show here; the path check in the next test catches it.
    std::map<std::string, std::set<std::string>> pathsByKey;
    for (const CatalogueEntry *entry : allEntries())
        pathsByKey[entry->key].insert(entry->path);

    std::map<std::string, std::set<std::string>> shared;
    for (const auto &[key, paths] : pathsByKey) {
        if (paths.size() > 1)
            shared[key] = paths;
    }
    // The whole maps are compared, so the test fails when a new key becomes shared and also when
    // one of these pairs stops sharing its key or gains a third path.
    const std::map<std::string, std::set<std::string>> expected = {
        {"integration__facebook__relink", {"Integration.Facebook.relink", "Integration.Facebook.relinkAccount"}},
        {"games__game_invite", {"Games.gameInvite", "Games.gameInvitation"}},
    };
    EXPECT_EQ(shared, expected);
}

TEST(Catalogue, PathsAreUniqueAndKeysAreSnakeCase)
{
    // The dot is allowed because one key, "videochat__outgoing__unknown_did_not_answer.", ends in
    // one. Capitals, spaces and hyphens fail the match.
    static const QRegularExpression keyPattern(QStringLiteral("^[a-z0-9_.]+$"));
    std::set<std::string> paths;
    for (const CatalogueEntry *entry : allEntries()) {
        // insert() reports false in its second member when the path is already in the set, which
        // marks the second of two equal paths.
        EXPECT_TRUE(paths.insert(entry->path).second) << entry->path;
        // Latin-1 decoding turns each byte into one character, so a stray non-ASCII byte in a key
        // lands outside the pattern and fails.
        EXPECT_TRUE(keyPattern.match(QString::fromLatin1(entry->key)).hasMatch()) << entry->key;
        // Only the English text must be non-empty; the translator comment may be blank, as it is
        // for "accountPausedTitle".
        EXPECT_NE(entry->english[0], '\0') << entry->path;
    }
}

// Derives the signature from the English text and compares it with the one the entry declares. For
// "%.1f hrs" the derived signature is "f", so an entry with that text has to declare "f" as its
// arguments.
TEST(Catalogue, EveryEnglishTextFitsItsArguments)
{
    for (const CatalogueEntry *entry : allEntries()) {
        const auto signature = LocalizedString::formatSignature(QString::fromUtf8(entry->english));
        // A malformed text has no signature to read on the next line, so the test stops here at
        // the first one.
        ASSERT_TRUE(signature.has_value()) << entry->path << ": " << entry->english;
        EXPECT_EQ(signature->toStdString(), entry->arguments) << entry->path << ": " << entry->english;
    }
}

TEST(Catalogue, WithoutATableEveryEntryReadsItsEnglishText)
{
    // The support-number texts append the stored number to their English text; with none they read as written.
    LocalizedString::setSupportPhoneProvider([] { return QString(); });
    // Counts the entries that were really read, so that the test cannot pass by skipping all of
    // them.
    int read = 0;
    for (const CatalogueEntry *entry : allEntries()) {
        // An entry may come without a reader, and calling a null one would crash.
        if (entry->read == nullptr)
            continue;
        ++read;
        EXPECT_EQ(entry->read(), QString::fromUtf8(entry->english)) << entry->path;
        // Later reads give the same text.
        EXPECT_EQ(entry->read(), QString::fromUtf8(entry->english)) << entry->path;
    }
    EXPECT_GT(read, 0);
    // Clears the provider set above, which would otherwise keep giving later tests in this process
    // an empty number. The checks in the loop do not end the test when they fail, so this line is
    // still reached.
    LocalizedString::setSupportPhoneProvider(nullptr);
}

// One expected entry; the pointers refer to string literals, so nothing here needs freeing.
struct Row {
    const char *path;
    const char *key;
    const char *english;
    const char *comment;
};

// Rows whose keys or texts depart from the pattern, which the translators' tables rely on as they stand.
TEST(Catalogue, KeepsIrregularKeysAndTextsExactly)
{
    // Misspellings, trailing spaces and line ends are part of the expected values. The text ending
    // in "please call support at " needs its last space because the number is appended straight
    // after it. Correcting a key such as "weather__celcius_format" would cut it off from the
    // tables that use that spelling.
    const Row rows[] = {
        {"Login.Error.authorized", "login__error__auto_auth", "Email not authorized",
         "Message displayed when email is not authorized for Lorvane"},
        {"Settings.Notifications.Error.fetch", "settings__notification__error__fetch",
         "Unable to load notification preferences",
         "Error message telling user there was an error retreiving their notification preferences"},
        {"Profile.modifyTwilioPhoneMessage", "profile__modify_twlio_phone_message",
         "You can\u2019t edit or remove this phone number. Without this number, the Lorvane can\u2019t receive calls. "
         "To change this, please call support at ",
         "Message for explanation dialog letting user know why they can't modify a system phone number."},
        {"Profile.replacePrimaryPhoneConfirmTitle", "profile__replace_primary_phnoe_confirm_title",
         "Replace Primary Phone Number", "Title for modal confirming replacement of primary phone"},
        {"Profile.primaryPhoneExplanation", "profile__primary_phone_explanation",
         "The primary phone number is required to communicate with the Lorvane in your network. ",
         "Explanation for primary phone number"},
        {"Weather.celsiusFormat", "weather__celcius_format", "%.0f\u00b0C",
         "Format in which to display Celsius temperatures"},
        {"EditProfile.Email.Error.emailNotRegisteredToAccount",
         "edit_profile__email__error__email_not_registered_to_accounr", "Email not registered to your account.",
         "Message displayed to the user when they are trying to set an email to primary that is not registered to "
         "their account"},
        {"EditProfile.Phone.Error.numberNotRegisteredToAccount",
         "edit_profile__phone__error__umber_not_registered_to_account", "Phone number not registered to your account.",
         "Error message telling user the phone number they are trying to make primary is not registered to their "
         "account"},
        {"Invite.Error.invalidFirstname", "invite__sign_up__first_name", "Please enter your first name",
         "Asking user to enter first name"},
        {"Videochat.Outgoing.unknownDidNotAnswer", "videochat__outgoing__unknown_did_not_answer.",
         "The person you're calling did not answer.", "When an unknown name did not answer a call"},
        {"Videochat.Response.sayHi", "videochat__response_say_his", "Just wanted to say hi",
         "Message user can send to the other person in a videochat if other user doesn't answer videocall"},
        {"Videochat.Archive.archiveDestination", "videochat__archive__archive_destination",
         "Your recording will be sent to %@ in a few minutes.", "Message "},
        {"VideochatFeedback.thankYouForFeedback", "call_quality_feedback__thanks_you_for_feedback",
         "Thank you for your feedback.", "Message thanking user for sending feedbacl"},
        {"Feedback.notAtAll", "feed__feedback_notatall", "Not At All",
         "Label for choosing 'Not At All' in feedback form"},
        {"Feedback.thankYouShort", "feed__thank_you_short",
         "Your feedback is helping us improve the lives of older adults and their loved ones.\n\n",
         "Thank you text shown if feedback came from settings"},
        {"Notification.label(videochatNew)", "sms__for_new_videochat", "Videocall SMS notifications",
         "Title for sms push notifications"},
        {"Games.Push.waitingMsg", "games__push_waiting_msg", "It's your turn! Tap this notification to play.",
         "Notification message for game activity"},
        {"Games.invitingYouToPlay", "games__invite_message", "%@ is inviting you to play a game.",
         "Informing user of game invite"},
        {"Usage.countWith", "usage__count_hrs", "%.1f hrs", "Number of hours (shortened)"},
        {"Tidewell.Responses.dailyQuestions", "tidewell__daily_questions", "Daily Questions",
         "Title for Tidewell questions card"},
        {"Contact.Delete.options", "contact__contact_options", "Contact Options",
         "Title for Action sheet of contact options"},
        {"accountPausedTitle", "account_paused_title", "Your account is paused.", ""},
        {"Pronoun.them", "them", "them", "Pronoun third person genderless"},
        {"name", "name", "%1$@ %2$@", "Name with format"},
    };
    for (const Row &row : rows) {
        const CatalogueEntry *entry = findPath(row.path);
        // The entry is dereferenced below, so a missing path ends the test, and the rows after it
        // go unchecked in that run.
        ASSERT_NE(entry, nullptr) << row.path;
        // EXPECT_STREQ compares characters; a plain EXPECT_EQ on these pointers would compare
        // addresses.
        EXPECT_STREQ(entry->key, row.key) << row.path;
        EXPECT_STREQ(entry->english, row.english) << row.path;
        EXPECT_STREQ(entry->comment, row.comment) << row.path;
    }
}

} // namespace
