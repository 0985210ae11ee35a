/*
 * Checks the share program's counted texts, first as built in and then with a translation table
 * installed over them.
 */
#include "Core/Localization/Categories/Ombrine.h"
#include "Core/Localization/StringTable.h"

#include <gtest/gtest.h>

namespace L = LocalizedString::Ombrine;

// The index counts from 0 and the text from 1, so loadingMessage(2, 3) reads "3 of 3". A total of
// 1 drops the numbers whatever the index; missing values read "1 of 1", while a total of 0 is
// printed as it is.
TEST(OmbrineTexts, ProgressLineAndCountsFillInTheirNumbers)
{
    struct Case {
        QString text;
        QString expected;
    } cases[] = {
        {L::loadingMessage(0, 1), "Uploading media..."},
        {L::loadingMessage(5, 1), "Uploading media..."},
        {L::loadingMessage(0, 3), "Uploading media 1 of 3"},
        {L::loadingMessage(2, 3), "Uploading media 3 of 3"},
        {L::loadingMessage(std::nullopt, std::nullopt), "Uploading media 1 of 1"},
        {L::loadingMessage(1, 0), "Uploading media 2 of 0"},
        {L::errorUploading(2), "2 failed. Please try again."},
        {L::errorUploading(0), "0 failed. Please try again."},
        {L::numberPhotos(12345), "12345 Photos"},
        {L::numberVideos(2), "2 Videos"},
        {L::numberItems(3), "3 Items"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.text, c.expected);
}

TEST(OmbrineTexts, ATranslatedFormattingKeyReplacesTheWholeText)
{
    ::LocalizedString::StringTable::install(::LocalizedString::StringTable(
        {{"ombrine__num_photos", "Fotos"}, {"ombrine__uploading_selected_count", "Hochladen"}}));
    // The translation has no place for a number, so the 4 disappears. numberVideos has no entry in
    // the table and keeps its built-in text.
    EXPECT_EQ(L::numberPhotos(4), "Fotos");
    EXPECT_EQ(L::loadingMessage(1, 3), "Hochladen");
    EXPECT_EQ(L::numberVideos(4), "4 Videos");
    ::LocalizedString::StringTable::install(std::nullopt);
}
