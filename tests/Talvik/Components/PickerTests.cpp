/*
 * Checks that picker rows match the lists behind them and that choices reach the delegate.
 * Recorders serve as delegates and keep what they are told in order, so a missing, extra or
 * misplaced report changes the list compared at the end. Rows are chosen through the list widget
 * of the picker's column, as a person's choice would be. The locale is a process-wide override,
 * which the country fixture clears after each test.
 */
#include "Core/Model/Enum/UserGender.h"
#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Platform/Foundation/Regions.h"
#include "Talvik/App/Picker/CountryCodePickerView.h"
#include "Talvik/Invite/GenderPickerView.h"

#include <QListWidget>

#include <gtest/gtest.h>

namespace {

struct CodeRecorder : CountryCodePickerViewDelegate {
    QStringList codes;
    void didSelect(const QString &countryCode) override { codes << countryCode; }
};

class CountryCodePickerTest : public ::testing::Test {
protected:
    void TearDown() override { Platform::DateFormatEnvironment::setLocale(std::nullopt); }
};

TEST_F(CountryCodePickerTest, RowsAreTheRegionsNamedInTheUsersLanguage)
{
    // Set before the picker is built, so that its rows are filled with German names. The later
    // switch to en_US is checked through displayName alone, not on these rows.
    Platform::DateFormatEnvironment::setLocale(QStringLiteral("de_CH"));
    CountryCodePickerView picker;
    const QStringList &codes = Platform::Regions::isoRegionCodes();
    ASSERT_GT(codes.size(), 200);
    ASSERT_EQ(picker.column(0)->count(), codes.size());
    // Row n belongs to code n, so a code's position in the list finds its title. A code missing
    // from the list gives -1, for which item() returns null, so ask only for listed ones.
    const auto titleOf = [&](const QString &code) { return picker.column(0)->item(int(codes.indexOf(code)))->text(); };
    EXPECT_EQ(titleOf(QStringLiteral("DE")), "Deutschland");
    EXPECT_EQ(titleOf(QStringLiteral("CH")), "Schweiz");

    Platform::DateFormatEnvironment::setLocale(QStringLiteral("en_US"));
    EXPECT_EQ(Platform::Regions::displayName(QStringLiteral("DE"), QStringLiteral("en_US")), "Germany");
    // A code the locale data has no name for shows as itself.
    EXPECT_EQ(Platform::Regions::displayName(QStringLiteral("XY"), QStringLiteral("en_US")), "XY");
}

TEST_F(CountryCodePickerTest, InitializeSelectsAListedCodeAndReportsItOnlyThen)
{
    auto recorder = std::make_shared<CodeRecorder>();
    CountryCodePickerView picker;
    picker.countryCodeDelegate = recorder;
    // The starting row is noted so that the rejected codes can be shown to leave the selection
    // where it was.
    const int first = picker.selectedRow(0);

    // Lower case, an unlisted code and a null string are each ignored: no selection changes and
    // nothing is reported. Matching is therefore case-sensitive.
    for (const QString &unlisted : {QStringLiteral("us"), QStringLiteral("ZZ"), QString()})
        picker.initialize(unlisted);
    EXPECT_TRUE(recorder->codes.isEmpty());
    EXPECT_EQ(picker.selectedRow(0), first);

    // Without an argument the picker goes to US. The selection made in code is reported just like
    // one made by hand, and exactly once.
    picker.initialize();
    EXPECT_EQ(recorder->codes, QStringList({"US"}));
    EXPECT_EQ(Platform::Regions::isoRegionCodes().at(picker.selectedRow(0)), "US");

    // A choice by the person reports the row's code.
    picker.column(0)->setCurrentRow(int(Platform::Regions::isoRegionCodes().indexOf("CH")));
    EXPECT_EQ(recorder->codes, QStringList({"US", "CH"}));

    // The picker does not keep its delegate alive; a choice with none set does nothing.
    std::weak_ptr<CodeRecorder> weak = recorder;
    recorder.reset();
    EXPECT_TRUE(weak.expired());
    // Reached with the delegate already gone; the test passes this line simply by not crashing.
    picker.column(0)->setCurrentRow(3);
}

struct GenderRecorder : GenderPickerViewDelegate {
    std::vector<UserGender> genders;
    void didSelect(UserGender gender) override { genders.push_back(gender); }
};

TEST(GenderPickerTest, RowsAreTheGendersInOrderUnderTheirCatalogueNames)
{
    auto recorder = std::make_shared<GenderRecorder>();
    GenderPickerView picker;
    picker.genderDelegate = recorder;
    // Aborts on a wrong count, because item() returns null for a row that does not exist and the
    // loop would dereference it.
    ASSERT_EQ(picker.column(0)->count(), 4);
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(picker.column(0)->item(row)->text(), UserGenderExt::localized(UserGenderExt::values().at(row)));
    // Row 3 first and then row 1, so the reports must follow the order of choosing and not that of
    // the rows: unknown, then female.
    picker.column(0)->setCurrentRow(3);
    picker.column(0)->setCurrentRow(1);
    EXPECT_EQ(recorder->genders, std::vector<UserGender>({UserGender::unknown, UserGender::female}));
}

} // namespace
