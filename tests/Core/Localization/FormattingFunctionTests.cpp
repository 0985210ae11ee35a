/*
 * Calls the formatting functions of the text categories and compares their results with exact
 * strings. Most tests run without a translation table and expect English; TranslatedFormats
 * installs a small German table to check replacement, reordering and the fallback to English. The
 * functions take neither table, locale nor support number as arguments: they read state shared by
 * the whole process. A test that changes the installed table, the default QLocale, the support
 * phone provider or the stored number therefore has to put it back, or later tests would see it.
 */
#include "Core/Extension/Date/DateExt.h"
#include "Core/Localization/Categories/Comment.h"
#include "Core/Localization/Categories/Contact.h"
#include "Core/Localization/Categories/DateTime.h"
#include "Core/Localization/Categories/Feed.h"
#include "Core/Localization/Categories/Feedback.h"
#include "Core/Localization/Categories/Games.h"
#include "Core/Localization/Categories/Integration.h"
#include "Core/Localization/Categories/Invite.h"
#include "Core/Localization/Categories/Login.h"
#include "Core/Localization/Categories/Notification.h"
#include "Core/Localization/Categories/Post.h"
#include "Core/Localization/Categories/Profile.h"
#include "Core/Localization/Categories/Settings.h"
#include "Core/Localization/Categories/Share.h"
#include "Core/Localization/Categories/Tidewell.h"
#include "Core/Localization/Categories/Update.h"
#include "Core/Localization/Categories/Upload.h"
#include "Core/Localization/Categories/Usage.h"
#include "Core/Localization/Categories/Videochat.h"
#include "Core/Localization/Categories/Weather.h"
#include "Core/Localization/LocalizedString.h"
#include "Core/Localization/StringTable.h"
#include "Core/Localization/SupportPhone.h"
#include "Core/Module/Defaults/Defaults.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <functional>

namespace LS = LocalizedString;

namespace {

// LS::Notification::label accepts this enum although it is declared here in an unnamed namespace,
// so label has to be a template that works with the caller's own type. The enumerator names are
// what such a template can refer to, so renaming one here may stop the file from compiling.
enum class Push {
    feedCommentMypost,
    feedCommentSibling,
    feedCommentBygrandma,
    feedPostAdded,
    feedPostBygrandma,
    contactsBirthdays,
    contactsNewInvite,
    announcements,
    videochatNew,
    games
};

// Holds a call instead of its result, so the function under test runs inside expectAll and not
// while the table is being built. The name only labels a failure.
struct Case {
    const char *name;
    std::function<QString()> call;
    QString expected;
};

// Decodes the literals as UTF-8, which "°" and the curly apostrophe in the expected texts need.
QString u(const char *text)
{
    return QString::fromUtf8(text);
}

// Compares as std::string so that a failure prints readable text. The conversion also makes a null
// QString equal to an empty one, so these tables cannot tell the two apart. A mismatch does not
// stop the loop, and the remaining cases still run.
void expectAll(const std::vector<Case> &cases)
{
    for (const Case &c : cases)
        EXPECT_EQ(c.call().toStdString(), c.expected.toStdString()) << c.name;
}

// An absent argument, which several functions treat differently from an empty text: Feed::greet
// gives "Hello," for this value but "Hi ," for "".
const std::optional<QString> none;

// Relies on no table being installed, which holds as long as each test that installs one removes
// it again.
TEST(FormattingFunctions, FillTheEnglishFormatsWithoutATable)
{
    // Covers the edges beside the plain case. Only a count of exactly 1 takes the singular text:
    // Comment::view gives "View 1 comment", but "View 0 comments" and "View -3 comments".
    // Arguments go in untrimmed, so " Ann " and "" give " Ann  ". Billing::phone recases each word
    // and keeps the double space, turning "wORK  fax" into "Work  Fax". localizedGame knows its
    // games in any letter case and lower-cases other input; " Chess" with its leading space counts
    // as other and gives " chess".
    expectAll({
        {"done()", [] { return LS::done(); }, u("Done")},
        {"done(true)", [] { return LS::done(true); }, u("Done!")},
        {"done(false)", [] { return LS::done(false); }, u("Done")},
        {"done(nil)", [] { return LS::done(std::nullopt); }, u("Done")},
        {"name both", [] { return LS::name(u("Ann"), u("Lee")); }, u("Ann Lee")},
        {"name no last", [] { return LS::name(u("Ann"), none); }, u("Ann ")},
        {"name none", [] { return LS::name(none, none); }, u(" ")},
        {"name untrimmed", [] { return LS::name(u(" Ann "), u("")); }, u(" Ann  ")},
        {"Update.version", [] { return LS::Update::version(u("2.1"), u("340")); }, u("Version 2.1 (Build 340)")},
        {"Update.version nil", [] { return LS::Update::version(none, none); }, u("Version  (Build )")},
        {"Billing.phone home", [] { return LS::Settings::Other::Billing::phone(u("home")); }, u("Home Phone Number")},
        {"Billing.phone MOBILE", [] { return LS::Settings::Other::Billing::phone(u("MOBILE")); },
         u("Mobile Phone Number")},
        {"Billing.phone two words", [] { return LS::Settings::Other::Billing::phone(u("wORK  fax")); },
         u("Work  Fax Phone Number")},
        {"Billing.phone empty", [] { return LS::Settings::Other::Billing::phone(QString()); }, u(" Phone Number")},
        {"getLogoutMessage", [] { return LS::Settings::Other::Logout::getLogoutMessage(u("Logout")); },
         u("Are you sure you want to logout? Please type the word 'Logout' to confirm.")},
        {"makePrimaryEmailMessage nil", [] { return LS::Profile::makePrimaryEmailMessage(none); },
         u("Are you sure you would like to make  your primary email address? This will change your current primary "
           "email address to be secondary.")},
        {"makePrimaryPhoneMessage", [] { return LS::Profile::makePrimaryPhoneMessage(u(" +1 555 ")); },
         u("Are you sure you would like to make  +1 555  your primary phone number? This will change your current "
           "primary phone number to be secondary.")},
        {"Weather.celsius", [] { return LS::Weather::celsiusFormat(21.6); }, u("22°C")},
        {"Weather.fahrenheit", [] { return LS::Weather::fahrenheitFormat(-0.4); }, u("-0°F")},
        {"Weather.kelvin", [] { return LS::Weather::kelvinFormat(273.15); }, u("273K")},
        {"inviteDialog nil", [] { return LS::Invite::inviteDialog(none); },
         u(" has invited you to join the family circle. Would you like to join?")},
        {"Feed.prompt", [] { return LS::Feed::prompt(); },
         u("What have you been up to?\nShare a photo with the family!\n")},
        {"Feed.greet nil", [] { return LS::Feed::greet(none); }, u("Hello,")},
        {"Feed.greet", [] { return LS::Feed::greet(u("Ann")); }, u("Hi Ann,")},
        {"Feed.greet empty", [] { return LS::Feed::greet(u("")); }, u("Hi ,")},
        {"Post.photoBy nil", [] { return LS::Post::photoBy(none); }, u("Photos posted by ")},
        {"Comment.view 1", [] { return LS::Comment::view(1); }, u("View 1 comment")},
        {"Comment.view 0", [] { return LS::Comment::view(0); }, u("View 0 comments")},
        {"Comment.view 2", [] { return LS::Comment::view(2); }, u("View 2 comments")},
        {"Comment.view 1000", [] { return LS::Comment::view(1000); }, u("View 1000 comments")},
        {"Comment.view -3", [] { return LS::Comment::view(-3); }, u("View -3 comments")},
        {"Comment.more 3", [] { return LS::Comment::more(3); }, u("3 more comment(s)")},
        {"Upload.uploading", [] { return LS::Upload::uploading(2, 5); }, u("Uploading 2 of 5")},
        {"Upload.itemTitle", [] { return LS::Upload::itemTitle(1, 3); }, u("Item 1 of 3")},
        {"Upload.Error.title 1", [] { return LS::Upload::Error::title(1); }, u("Error uploading 1 items")},
        {"Share.more 0", [] { return LS::Share::more(0); }, u("+ 0 more")},
        {"postAdded 1", [] { return LS::Notification::postAdded(u("Ann"), 1); },
         u("Ann has posted a new item to your feed.")},
        {"postAdded 3", [] { return LS::Notification::postAdded(u("Ann"), 3); },
         u("Ann has posted 3 items to your feed.")},
        {"postAdded 0", [] { return LS::Notification::postAdded(u("Ann"), 0); },
         u("Ann has posted 0 items to your feed.")},
        {"postAdded 1000", [] { return LS::Notification::postAdded(none, 1000); },
         u(" has posted 1000 items to your feed.")},
        {"commentAdded(by: nil)", [] { return LS::Notification::commentAdded(none); },
         u(" has commented on your post.")},
        {"commentAdded(by:to:) nil", [] { return LS::Notification::commentAdded(none, none); },
         u(" also commented on 's post.")},
        {"commentAdded(by:to:)", [] { return LS::Notification::commentAdded(u("Ann"), u("Bo")); },
         u("Ann also commented on Bo's post.")},
        {"commentAddedByGrandma", [] { return LS::Notification::commentAddedByGrandma(u("Grandma"), u("Bo")); },
         u("Grandma has commented on Bo's post.")},
        {"commentAddedByGrandma wrapped",
         [] { return LS::Notification::commentAddedByGrandma(u("Grandma"), u("Bo"), true); },
         u("Grandma has commented on Bo's post.")},
        {"birthday", [] { return LS::Notification::birthday(u("")); },
         u("It's 's birthday today! Be sure to post a photo on Lorvane to wish them a Happy Birthday.")},
        {"newInvitee", [] { return LS::Notification::newInvitee(u("Ann")); }, u("Ann is now contacts with you.")},
        {"Feedback.ask nil", [] { return LS::Feedback::ask(none); }, u("Hi, are you satisfied with Lorvane?")},
        {"Feedback.ask", [] { return LS::Feedback::ask(u("Ann")); }, u("Hi Ann, are you satisfied with Lorvane?")},
        {"Feedback.ask empty", [] { return LS::Feedback::ask(u("")); }, u("Hi , are you satisfied with Lorvane?")},
        {"noAccountsPrompt", [] { return LS::Integration::noAccountsPrompt(); },
         u("No accounts linked\nTap Add Account to get started")},
        {"Integration.title empty", [] { return LS::Integration::title(QString()); }, u(" Integration")},
        {"Integration.title", [] { return LS::Integration::title(u("Facebook")); }, u("Facebook Integration")},
        {"poorNetworkWarning", [] { return LS::Videochat::poorNetworkWarning(); },
         u("Your Internet Connection is Weak.\nYour video stream may cut out soon.")},
        {"calling(who: nil)", [] { return LS::Videochat::Outgoing::calling(none); }, u("Calling ")},
        {"calling", [] { return LS::Videochat::Outgoing::calling(); }, u("Calling")},
        {"didNotAnswer nil", [] { return LS::Videochat::Outgoing::didNotAnswer(none); },
         u("The person you're calling did not answer.")},
        {"didNotAnswer", [] { return LS::Videochat::Outgoing::didNotAnswer(u("Ann")); }, u("Ann did not answer.")},
        {"didNotAnswer empty", [] { return LS::Videochat::Outgoing::didNotAnswer(u("")); }, u(" did not answer.")},
        {"busy nil", [] { return LS::Videochat::Outgoing::busy(none); },
         u("The person you're calling is busy right now.")},
        {"busy", [] { return LS::Videochat::Outgoing::busy(u("Ann")); }, u("Ann is busy right now.")},
        {"nameStartedRecording nil", [] { return LS::Videochat::Archive::nameStartedRecording(none); },
         u("This call is now being recorded.")},
        {"nameStartedRecording", [] { return LS::Videochat::Archive::nameStartedRecording(u("Ann")); },
         u("Ann has started recording this call.")},
        {"nameDeclinedRecording nil", [] { return LS::Videochat::Archive::nameDeclinedRecording(none); },
         u("Recording was declined by your contact.")},
        {"nameDeclinedRecording empty", [] { return LS::Videochat::Archive::nameDeclinedRecording(u("")); },
         u(" has declined recording.")},
        {"archiveDestination nil", [] { return LS::Videochat::Archive::archiveDestination(none); },
         u("Your recording will be sent to your email in a few minutes.")},
        {"archiveDestination", [] { return LS::Videochat::Archive::archiveDestination(u("a@b.example")); },
         u("Your recording will be sent to a@b.example in a few minutes.")},
        {"gameWithTitle", [] { return LS::Games::Push::gameWithTitle(u("Chess"), QString()); }, u("Chess with ")},
        {"declinedMsg", [] { return LS::Games::Push::declinedMsg(u("Ann")); },
         u("Game over! Ann declined to play. Tap to view.")},
        {"youHaveBeenInvited", [] { return LS::Games::youHaveBeenInvited(u("Chess")); },
         u("You have been invited to play Chess")},
        {"invitingYouToPlay", [] { return LS::Games::invitingYouToPlay(u("Ann")); },
         u("Ann is inviting you to play a game.")},
        {"playGame", [] { return LS::Games::playGame(u("CHESS")); }, u("Play CHESS")},
        {"localizedGame CheCKers", [] { return LS::Games::localizedGame(u("CheCKers")); }, u("Checkers")},
        {"localizedGame chess", [] { return LS::Games::localizedGame(u("chess")); }, u("Chess")},
        {"localizedGame YAHTZY", [] { return LS::Games::localizedGame(u("YAHTZY")); }, u("Yahtzy")},
        {"localizedGame other", [] { return LS::Games::localizedGame(u("SUDOKU")); }, u("sudoku")},
        {"localizedGame blank", [] { return LS::Games::localizedGame(u(" Chess")); }, u(" chess")},
        {"localizedGame empty", [] { return LS::Games::localizedGame(QString()); }, QString()},
        {"completedAt", [] { return LS::Tidewell::completedAt(u("9:41 AM")); }, u("Completed at 9:41 AM")},
        {"asOf nil", [] { return LS::Tidewell::asOf(none); }, u("As of now")},
        {"asOf", [] { return LS::Tidewell::asOf(u("8 PM")); }, u("As of 8 PM")},
        {"localTime nil", [] { return LS::Tidewell::localTime(none); }, QString()},
        {"localTime empty", [] { return LS::Tidewell::localTime(u("")); }, u("Local Time: ")},
        {"Steps.count 0", [] { return LS::Tidewell::Steps::count(0); }, u("0 Steps")},
        {"activeHoursCount 1", [] { return LS::Tidewell::Steps::activeHoursCount(1); }, u("Active for 1 hours")},
        {"inactiveHoursCount", [] { return LS::Tidewell::Steps::inactiveHoursCount(7); }, u("Inactive for 7 hours")},
        {"countYesterday", [] { return LS::Tidewell::Steps::countYesterday(4200); }, u("4200 steps yesterday")},
        {"Steps.title nil", [] { return LS::Tidewell::Steps::title(std::nullopt); }, u("Steps")},
        {"Sleep.title nil", [] { return LS::Tidewell::Sleep::title(std::nullopt); }, u("Sleep")},
        {"wentToSleepAt", [] { return LS::Tidewell::Sleep::wentToSleepAt(u("10 PM")); }, u("Went to sleep at 10 PM")},
        {"wokeUpAt", [] { return LS::Tidewell::Sleep::wokeUpAt(u("6 AM")); }, u("Woke up at 6 AM")},
        {"totalUsageWithHours", [] { return LS::Usage::totalUsageWithHours(12); }, u("Total Usage: 12 hours")},
        {"monthUsage", [] { return LS::Usage::monthUsage(u("July")); }, u("July Usage")},
        {"Contact.localTime empty", [] { return LS::Contact::localTime(QString()); }, u(" local time")},
        {"Contact.localTime", [] { return LS::Contact::localTime(u("3:00 PM")); }, u("3:00 PM local time")},
    });
}

// Ties two separate texts together: the message built around a given word and the fixed question
// must stay the same sentence.
TEST(FormattingFunctions, LogoutMessageAsksForTheLogoutWord)
{
    // The message inserts the word exactly as given, so the lower-casing matters: with "Logout" it
    // would ask for 'Logout' and differ from areYouSure().
    EXPECT_EQ(LS::Settings::Other::Logout::getLogoutMessage(LS::Settings::Other::Logout::logout().toLower()),
              LS::Settings::Other::Logout::areYouSure());
}

// The arguments are a count, a unit and a flag for the plural form.
TEST(FormattingFunctions, ContextualPicksTheUnitAndThePluralForm)
{
    // The flag alone picks the form, and the count is not consulted: 1 week with the flag set
    // gives "1 weeks ago". The singular texts have a fixed 1, so 5 days without the flag reads "1
    // day ago"; a caller has to clear the flag only for a count of one. Seconds ignore both values
    // and read "Seconds ago". The large year count does not fit in 32 bits and shows that the
    // count is carried in a wider type.
    expectAll({
        {"minute 5 plural", [] { return LS::DateTime::contextual(5, DateContextUnit::minute, true); },
         u("5 minutes ago")},
        {"hour 1 singular", [] { return LS::DateTime::contextual(1, DateContextUnit::hour, false); }, u("1 hour ago")},
        {"day 5 singular", [] { return LS::DateTime::contextual(5, DateContextUnit::day, false); }, u("1 day ago")},
        {"week 1 plural", [] { return LS::DateTime::contextual(1, DateContextUnit::week, true); }, u("1 weeks ago")},
        {"minute 0 plural", [] { return LS::DateTime::contextual(0, DateContextUnit::minute, true); },
         u("0 minutes ago")},
        {"month 11 plural", [] { return LS::DateTime::contextual(11, DateContextUnit::month, true); },
         u("11 months ago")},
        {"year 1 singular", [] { return LS::DateTime::contextual(1, DateContextUnit::year, false); }, u("1 year ago")},
        {"year big plural", [] { return LS::DateTime::contextual(292471208677LL, DateContextUnit::year, true); },
         u("292471208677 years ago")},
        {"second plural", [] { return LS::DateTime::contextual(40, DateContextUnit::second, true); }, u("Seconds ago")},
        {"second singular", [] { return LS::DateTime::contextual(1, DateContextUnit::second, false); },
         u("Seconds ago")},
    });
}

TEST(FormattingFunctions, LabelsEveryNotificationPreference)
{
    // Has one row for each enumerator of Push. Nothing ties the two lists together, so a new
    // enumerator needs its row added by hand.
    expectAll({
        {"feedCommentMypost", [] { return LS::Notification::label(Push::feedCommentMypost); },
         u("Comments on your posts")},
        {"feedCommentSibling", [] { return LS::Notification::label(Push::feedCommentSibling); },
         u("Replies to your comments")},
        {"feedCommentBygrandma", [] { return LS::Notification::label(Push::feedCommentBygrandma); },
         u("Comments by your senior")},
        {"feedPostAdded", [] { return LS::Notification::label(Push::feedPostAdded); }, u("New posts by your contacts")},
        {"feedPostBygrandma", [] { return LS::Notification::label(Push::feedPostBygrandma); },
         u("New posts by your senior")},
        {"contactsBirthdays", [] { return LS::Notification::label(Push::contactsBirthdays); }, u("Birthday reminders")},
        {"contactsNewInvite", [] { return LS::Notification::label(Push::contactsNewInvite); },
         u("New contact notifications")},
        {"announcements", [] { return LS::Notification::label(Push::announcements); }, u("Lorvane announcements")},
        {"videochatNew", [] { return LS::Notification::label(Push::videochatNew); }, u("Videocall SMS notifications")},
        {"games", [] { return LS::Notification::label(Push::games); }, u("Game notifications")},
    });
}

// Today and yesterday get words of their own; other days are handed to DateExt::friendlyString.
TEST(FormattingFunctions, RelativeDayOfTheChartTitles)
{
    // One reading of the clock serves as both the date and the reference below, so the distance
    // between them is exactly the number of days added, however long the test takes.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    EXPECT_EQ(LS::Tidewell::detail::relativeDay(now, now), u("Today"));
    EXPECT_EQ(LS::Tidewell::detail::relativeDay(now.addDays(-1), now), u("Yesterday"));
    EXPECT_EQ(LS::Tidewell::detail::relativeDay(now.addDays(-2), now), DateExt::friendlyString(now.addDays(-2)));
    // A day in the future is not treated as near: tomorrow takes the same route as the day before
    // yesterday.
    EXPECT_EQ(LS::Tidewell::detail::relativeDay(now.addDays(1), now), DateExt::friendlyString(now.addDays(1)));
    // Shows that the check for two days back has meaning: if friendlyString also said "Yesterday"
    // for that date, a relativeDay that was off by one day would pass.
    EXPECT_NE(DateExt::friendlyString(now.addDays(-2)), u("Yesterday"));

    // title receives only the date, so it has to find the current time by itself; that is why the
    // dates here are taken fresh from the clock. The day word follows the heading, and without a
    // date the heading stands alone, as the table of English formats shows.
    EXPECT_EQ(LS::Tidewell::Steps::title(QDateTime::currentDateTimeUtc()), u("Steps Today"));
    EXPECT_EQ(LS::Tidewell::Sleep::title(QDateTime::currentDateTimeUtc().addDays(-1)), u("Sleep Yesterday"));
}

TEST(FormattingFunctions, WriteHoursWithOneDecimal)
{
    // The functions below take no locale, so the default one decides how they write numbers. It
    // applies to the whole process.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(LS::Usage::countWith(2.04), u("2.0 hrs"));
    // Rounds to one decimal, 1234.56 to 1234.6, and leaves out the comma that US English would put
    // after the 1.
    EXPECT_EQ(LS::Usage::countWith(1234.56), u("1234.6 hrs"));
    EXPECT_EQ(LS::Tidewell::Sleep::count(0), u("0.0 hours of sleep"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Without a table the words stay English while the decimal mark turns German: the language of
    // the text and the style of the number are chosen independently.
    EXPECT_EQ(LS::Usage::countWith(2.04), u("2,0 hrs"));
    EXPECT_EQ(LS::Weather::celsiusFormat(-3.6), u("-4°C"));
    // Undoes the changes above for the tests that follow. The checks in between do not end the
    // test on failure, so this line is still reached.
    QLocale::setDefault(QLocale::system());
}

class SupportPhoneTexts : public ::testing::Test {
protected:
    // The provider set in the test refers to a local variable of the test body, which is gone once
    // the body returns. Clearing it here, also after a failed check, keeps later reads from
    // calling it.
    void TearDown() override { LS::setSupportPhoneProvider(nullptr); }
};

// Goes through both sources of the number in turn: first the stored default, while no provider is
// set, then a provider, which takes over from it.
TEST_F(SupportPhoneTexts, ShowTheNumberAsItIsAtEachRead)
{
    // By default the texts show the number the defaults hold, as stored by the latest device registration.
    Defaults::setSupportPhone(QStringLiteral("+18005550100"));
    // The expected number is read back instead of written out, so the test does not depend on the
    // form in which supportPhone(true) returns it.
    const QString stored = Defaults::supportPhone(true);
    // With an empty number the comparisons below would pass even if the texts left the number out.
    EXPECT_FALSE(stored.isEmpty());
    EXPECT_EQ(LS::Login::callSupport(), u("Call Support ") + stored);
    EXPECT_EQ(LS::Profile::modifyLVEmailMessage(),
              u("You can’t edit or remove this email address. Without it, the Lorvane can’t receive emails. To "
                "change this, please call support at ")
                  + stored);
    // Storing a second number after the texts have been read once shows that they do not keep the
    // first one.
    Defaults::setSupportPhone(QStringLiteral("+18005550123"));
    EXPECT_EQ(LS::Login::callSupport(), u("Call Support ") + Defaults::supportPhone(true));
    // TearDown resets only the provider, so the stored number has to be cleared here.
    Defaults::setSupportPhone(std::nullopt);

    QString number = QStringLiteral("(800) 555-0100");
    // Captures by reference, so the later assignment to number changes what the provider returns
    // without setting it again.
    LS::setSupportPhoneProvider([&number] { return number; });
    EXPECT_EQ(LS::Login::callSupport(), u("Call Support (800) 555-0100"));
    // Only the end of the text is compared: the fixed part closes with "support at " and the
    // number follows directly.
    EXPECT_TRUE(LS::Profile::modifyTwilioPhoneMessage().endsWith(u("please call support at (800) 555-0100")));

    // A number stored later by a device registration shows at the next read.
    number = QStringLiteral("020 7946 0000");
    EXPECT_EQ(LS::Login::callSupport(), u("Call Support 020 7946 0000"));
    EXPECT_TRUE(LS::Profile::modifyLVEmailMessage().endsWith(u("please call support at 020 7946 0000")));
    // A different text from Login::callSupport: it has no number appended, and no trailing space
    // either.
    EXPECT_EQ(LS::callSupport(), u("Call Support"));
}

// Formatting functions look their format up on every call, so a table installed here reaches them; entries are
// left to the translation test process.
class TranslatedFormats : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Three entries are meant to fail. "upload__uploading" asks for texts where the function
        // passes numbers, "share__more" has two directives for one count, and "comment__more" uses
        // "%s", which formatSignature rejects. The others fit their arguments: "comment__view" can
        // use "%@" because that count is handed over as text, while "tidewell__steps__count" takes
        // its count through "%d".
        LS::StringTable::install(LS::StringTable::fromJson(R"({
            "comment__view": "%@ Kommentare ansehen",
            "notification__comment_added_by_to": "%2$@: neuer Kommentar von %1$@",
            "notification__posts_added": "%2$@ Beiträge von %1$@",
            "upload__uploading": "%@ von %@",
            "share__more": "+ %i %i mehr",
            "comment__more": "noch %s",
            "tidewell__steps__count": "%d Schritte",
            "usage__count_hrs": "%.1f Std."
        })"));
    }
    void TearDown() override
    {
        // Without this the German formats would stay installed and break the tests that expect
        // English.
        LS::StringTable::install(std::nullopt);
        // Only the decimals test changes the default locale, but resetting it here also covers a
        // run of that test that ends early.
        QLocale::setDefault(QLocale::system());
    }
};

TEST_F(TranslatedFormats, ReplaceTheEnglishFormat)
{
    EXPECT_EQ(LS::Comment::view(5), u("5 Kommentare ansehen"));
    // The single comment is an entry of its own that this table does not translate.
    EXPECT_EQ(LS::Comment::view(1), u("View 1 comment"));
    // Sleep and other step texts have no entry in the table; a missing key leaves just that one
    // text in English and does not affect its neighbours.
    EXPECT_EQ(LS::Tidewell::Steps::count(12), u("12 Schritte"));
}

TEST_F(TranslatedFormats, MayReorderTheArguments)
{
    // Argument 1 is "Ann" and argument 2 is "Bo" whatever the order in the format. The translation
    // starts with "%2$@", so "Bo" comes first.
    EXPECT_EQ(LS::Notification::commentAdded(u("Ann"), u("Bo")), u("Bo: neuer Kommentar von Ann"));
    // The count is argument 2 here and fills a "%@", so this function passes it as text as well.
    EXPECT_EQ(LS::Notification::postAdded(u("Ann"), 3), u("3 Beiträge von Ann"));
}

// A wrong translation costs only the translation: the call still gives a complete English
// sentence, not a half-filled format or an empty text.
TEST_F(TranslatedFormats, ThatDoNotFitTheArgumentsFallBackToEnglish)
{
    EXPECT_EQ(LS::Upload::uploading(2, 5), u("Uploading 2 of 5"));
    // The German format would need a second number that the call does not have, so filling it
    // could only invent or drop a value.
    EXPECT_EQ(LS::Share::more(4), u("+ 4 more"));
    EXPECT_EQ(LS::Comment::more(3), u("3 more comment(s)"));
}

TEST_F(TranslatedFormats, WriteDecimalsWithTheLocaleSeparator)
{
    // The table does not bring a locale with it, so German number style has to be switched on
    // separately.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(LS::Usage::countWith(2.04), u("2,0 Std."));
    // This key is not in the table, so English words meet a German comma; 7.46 is rounded to one
    // decimal first.
    EXPECT_EQ(LS::Tidewell::Sleep::count(7.46), u("7,5 hours of sleep"));
    // Counts written as text keep plain digits whatever the locale.
    EXPECT_EQ(LS::Comment::view(1000), u("1000 Kommentare ansehen"));
    // A "%d" count does go through the locale, yet it is written without grouping, so German gives
    // "12000" and not "12.000".
    EXPECT_EQ(LS::Tidewell::Steps::count(12000), u("12000 Schritte"));

    // Switching back within the test shows that the locale is looked up at each call: the same
    // 7.46 now gets a point.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(LS::Tidewell::Sleep::count(7.46), u("7.5 hours of sleep"));
}

} // namespace
