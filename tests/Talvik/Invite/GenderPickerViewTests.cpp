/*
 * Checks that the picker's column lists the genders' localized names in order and that moving the
 * current row reports the matching gender to the delegate.
 */
#include "Core/Model/Enum/UserGender.h"
#include "Talvik/Invite/GenderPickerView.h"

#include <QListWidget>

#include <gtest/gtest.h>

namespace {

struct GenderRecorder : GenderPickerViewDelegate {
    std::vector<UserGender> genders;
    void didSelect(UserGender gender) override { genders.push_back(gender); }
};

TEST(GenderPickerTest, RowsAreTheGendersInOrderUnderTheirCatalogueNames)
{
    auto recorder = std::make_shared<GenderRecorder>();
    GenderPickerView picker;
    picker.genderDelegate = recorder;
    ASSERT_EQ(picker.column(0)->count(), 4);
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(picker.column(0)->item(row)->text(), UserGenderExt::localized(UserGenderExt::values().at(row)));
    // Row 3 reports unknown and row 1 female. The exact comparison below also fails if a selection
    // is reported twice or one arrives before these.
    picker.column(0)->setCurrentRow(3);
    picker.column(0)->setCurrentRow(1);
    EXPECT_EQ(recorder->genders, std::vector<UserGender>({UserGender::unknown, UserGender::female}));
}

} // namespace
