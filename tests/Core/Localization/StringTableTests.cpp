/*
 * Checks how a table of texts is read from JSON, how one is picked for a locale, and how a locale
 * becomes a hyphenated code. Loading gives an optional table and a lookup in it an optional text,
 * so a bad document and an untranslated row stay distinct results. The locale test writes its own
 * files to a temporary folder and therefore does not depend on the program's resources.
 */
#include "Core/Localization/LocaleExt.h"
#include "Core/Localization/StringTable.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

using LocalizedString::StringTable;

namespace {

TEST(StringTable, ReadsAJsonObjectOfTexts)
{
    const auto table = StringTable::fromJson(R"({"ok": "D'accord", "cancel": "", "close": 3, "no": null})");
    ASSERT_TRUE(table.has_value());
    EXPECT_EQ(table->text(QStringLiteral("ok")), QStringLiteral("D'accord"));
    // Rows left empty or filled with something other than a text are untranslated.
    EXPECT_FALSE(table->text(QStringLiteral("cancel")).has_value());
    EXPECT_FALSE(table->text(QStringLiteral("close")).has_value());
    EXPECT_FALSE(table->text(QStringLiteral("no")).has_value());
    // A key that the object lacks gives the same empty result as an untranslated row.
    EXPECT_FALSE(table->text(QStringLiteral("yes")).has_value());
}

TEST(StringTable, RejectsWhatIsNotAJsonObject)
{
    // Valid JSON with an array at the top, a document cut off after the colon and empty input all
    // give no table.
    EXPECT_FALSE(StringTable::fromJson("[\"ok\"]").has_value());
    EXPECT_FALSE(StringTable::fromJson("{\"ok\": ").has_value());
    EXPECT_FALSE(StringTable::fromJson("").has_value());
    EXPECT_FALSE(StringTable::fromFile(QStringLiteral("/nonexistent/de.json")).has_value());
}

TEST(StringTable, PicksTheMostSpecificTableOfTheLocale)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A failed ASSERT leaves only this lambda, which must return void for it; the test itself
    // would go on without the file.
    auto write = [&](const QString &name, const QByteArray &json) {
        QFile file(QDir(folder.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(json);
    };
    write(QStringLiteral("de.json"), R"({"ok": "de"})");
    write(QStringLiteral("de_AT.json"), R"({"ok": "de_AT"})");
    write(QStringLiteral("fr.json"), "not json");

    const auto austrian = StringTable::forLocale(QLocale(QLocale::German, QLocale::Austria), folder.path());
    ASSERT_TRUE(austrian.has_value());
    EXPECT_EQ(austrian->text(QStringLiteral("ok")), QStringLiteral("de_AT"));

    // No de_CH.json was written, so the lookup falls back to the language alone and finds de.json.
    const auto swiss = StringTable::forLocale(QLocale(QLocale::German, QLocale::Switzerland), folder.path());
    ASSERT_TRUE(swiss.has_value());
    EXPECT_EQ(swiss->text(QStringLiteral("ok")), QStringLiteral("de"));

    // fr.json exists but does not parse, and Italian has no file. Neither case borrows a table
    // from another language.
    EXPECT_FALSE(StringTable::forLocale(QLocale(QLocale::French, QLocale::France), folder.path()).has_value());
    EXPECT_FALSE(StringTable::forLocale(QLocale(QLocale::Italian, QLocale::Italy), folder.path()).has_value());
    EXPECT_FALSE(StringTable::forLocale(QLocale::c(), folder.path()).has_value());
}

TEST(LocaleExt, JoinsLanguageAndRegionWithAHyphen)
{
    EXPECT_EQ(LocaleExt::hyphenatedLanguageRegionCode(QLocale(QLocale::English, QLocale::UnitedStates)),
              QStringLiteral("en-US"));
    EXPECT_EQ(LocaleExt::hyphenatedLanguageRegionCode(QLocale(QLocale::English, QLocale::UnitedKingdom)),
              QStringLiteral("en-GB"));
    EXPECT_EQ(LocaleExt::hyphenatedLanguageRegionCode(QLocale(QLocale::German, QLocale::Austria)),
              QStringLiteral("de-AT"));
    EXPECT_FALSE(LocaleExt::hyphenatedLanguageRegionCode(QLocale::c()).has_value());
}

} // namespace
