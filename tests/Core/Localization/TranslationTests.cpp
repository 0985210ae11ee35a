/*
 * Reads localized entries against a partly translated German table and checks which come out
 * German and which stay English. The tests share process-wide state: the default locale, the table
 * chosen from it, the support phone provider and the texts that entries keep after their first
 * use. The locale must be set before the first lookup. EntriesKeepTheirFirstText takes the table
 * away and does not put it back, so tests that need German formats have to run before it.
 */
#include "Core/Localization/Categories/DateTime.h"
#include "Core/Localization/Categories/Feed.h"
#include "Core/Localization/Categories/Feedback.h"
#include "Core/Localization/Categories/Games.h"
#include "Core/Localization/Categories/Gender.h"
#include "Core/Localization/Categories/Integration.h"
#include "Core/Localization/Categories/Notification.h"
#include "Core/Localization/Categories/Profile.h"
#include "Core/Localization/Categories/Pronoun.h"
#include "Core/Localization/Categories/Share.h"
#include "Core/Localization/Categories/Tidewell.h"
#include "Core/Localization/Categories/Upload.h"
#include "Core/Localization/LocalizedString.h"
#include "Core/Localization/StringTable.h"
#include "Core/Localization/SupportPhone.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <thread>
#include <vector>

namespace LS = LocalizedString;

namespace {

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

// The program's table is chosen from the default locale at the first lookup: German here, which the test
// resource ":/localization/de.json" translates in part.
class GermanLocale : public ::testing::Environment {
public:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
};

// Initializing this variable registers the environment before the tests start, so SetUp runs ahead
// of the first lookup. GoogleTest takes ownership of the object and deletes it.
const auto *const environment = ::testing::AddGlobalTestEnvironment(new GermanLocale);

TEST(Translation, TheLocaleTableIsFoundInTheProgramResources)
{
    const auto table = LS::StringTable::current();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->text(QStringLiteral("gender__male")), u("Männlich"));
}

TEST(Translation, ReplacesAnEntryAndLeavesTheOthersEnglish)
{
    EXPECT_EQ(LS::Gender::male(), u("Männlich"));
    EXPECT_EQ(LS::Gender::female(), u("Female"));
    // Empty or non-text rows count as untranslated.
    EXPECT_EQ(LS::ok(), u("OK"));
    EXPECT_EQ(LS::cancel(), u("Cancel"));
}

TEST(Translation, ReplacesAFormattingFunctionWithTheLocaleDigits)
{
    EXPECT_EQ(LS::Upload::uploading(2, 5), u("2 von 5 werden hochgeladen"));
    // The digits come without a group separator: 1200 stays "1200", not "1.200".
    EXPECT_EQ(LS::Upload::uploading(1200, 3400), u("1200 von 3400 werden hochgeladen"));
    // The translation names the second argument first, so a format may reorder its arguments.
    EXPECT_EQ(LS::Notification::commentAdded(u("Ann"), u("Bo")), u("Bo: neuer Kommentar von Ann"));
    // 7.46 is rounded to one decimal and written with the German comma, giving "7,5".
    EXPECT_EQ(LS::Tidewell::Sleep::count(7.46), u("7,5 Stunden Schlaf"));
}

TEST(Translation, MalformedFormatsFallBackToEnglish)
{
    EXPECT_EQ(LS::Share::more(4), u("+ 4 more"));
    // The fallback is decided for each format, not for the whole function: days come out in
    // English while hours, from the same call, stay German.
    EXPECT_EQ(LS::DateTime::contextual(5, DateContextUnit::day, true), u("5 days ago"));
    EXPECT_EQ(LS::DateTime::contextual(5, DateContextUnit::hour, true), u("vor 5 Stunden"));
    EXPECT_EQ(LS::Feedback::ask(u("Ann")), u("Hi Ann, are you satisfied with Lorvane?"));
    EXPECT_EQ(LS::Feed::greet(u("Ann")), u("Hallo Ann,"));
}

TEST(Translation, ASharedKeyGivesBothEntriesTheSameText)
{
    EXPECT_EQ(LS::Games::gameInvite(), u("Spieleinladung"));
    EXPECT_EQ(LS::Games::gameInvitation(), u("Spieleinladung"));
    EXPECT_EQ(LS::Integration::Facebook::relink(), u("Facebook neu verbinden"));
    EXPECT_EQ(LS::Integration::Facebook::relinkAccount(), u("Facebook neu verbinden"));
}

TEST(Translation, ATranslatedSupportTextIsShownWhole)
{
    LS::setSupportPhoneProvider([] { return QStringLiteral("0800 555 0100"); });
    // The translated text appears exactly as the table has it, with no phone number added; the
    // untranslated one below still ends with the provider's number.
    EXPECT_EQ(LS::Profile::modifyLVEmailMessage(), u("Diese Adresse kann nur der Support ändern."));
    EXPECT_TRUE(LS::Profile::modifyTwilioPhoneMessage().endsWith(u("call support at 0800 555 0100")));
    // Removes the provider so that its number does not reach later tests.
    LS::setSupportPhoneProvider(nullptr);
}

TEST(Translation, EntriesKeepTheirFirstText)
{
    // Sized in advance so that each thread writes only its own element and the vector never
    // reallocates; no lock is needed.
    std::vector<QString> seen(8);
    std::vector<std::thread> readers;
    for (std::size_t i = 0; i < seen.size(); ++i)
        readers.emplace_back([&seen, i] { seen[i] = LS::Pronoun::her(); });
    for (std::thread &reader : readers)
        reader.join();
    for (const QString &text : seen)
        EXPECT_EQ(text, u("sie"));

    // This first read has to come before the table is removed, because it fixes the German text
    // that the later check expects.
    EXPECT_EQ(LS::Pronoun::him(), u("ihn"));
    LS::StringTable::install(std::nullopt);
    EXPECT_EQ(LS::Pronoun::him(), u("ihn"));
    EXPECT_EQ(LS::Pronoun::her(), u("sie"));
    // Formatting functions look up on every call and see the change.
    EXPECT_EQ(LS::Upload::uploading(2, 5), u("Uploading 2 of 5"));
}

} // namespace
