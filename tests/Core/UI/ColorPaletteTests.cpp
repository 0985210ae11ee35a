/*
 * Compares palette colours with fixed values and checks that the brand colours follow the
 * affiliate stored in Defaults. The brand getters take no argument, so the tests write the setting
 * and then ask again. A missing or unknown affiliate must lead to the general colours.
 */
#include "Core/Module/Defaults/Defaults.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

struct ColorPaletteTest : ::testing::Test {
    // The setting outlives a test, so it is cleared here, even after a failed assertion, to keep a
    // brand from leaking into the next test.
    void TearDown() override { Defaults::setAffiliate(std::nullopt); }
};

TEST_F(ColorPaletteTest, NamedColoursKeepTheirValuesAndAlpha)
{
    EXPECT_EQ(UIColor::bannerOrangeOuter(), QColor(0xFF5500));
    EXPECT_EQ(UIColor::bannerOrangeInner(), QColor(0xFCEBE8));
    EXPECT_EQ(UIColor::shadow(), QColor(0xE5E5E5));
    EXPECT_EQ(UIColor::barButtonPurple(), UIColor::textFieldFocusBorderPurple());
    // Fractional components are kept, not rounded to 8 bits.
    EXPECT_NEAR(UIColor::lorvaneBlue().greenF(), 0.467, 1e-4);
    // Green shows the difference: 0.467 × 255 is 119.085, which name() rounds to hex 77. Stored as
    // 119/255, about 0.4667, it would miss the 1e-4 tolerance above.
    EXPECT_EQ(UIColor::lorvaneBlue().name(), "#0977cc");
    EXPECT_NEAR(UIColor::cellStateDisabled().alphaF(), 0.6, 1e-3);
    EXPECT_NEAR(UIColor::backgroundBlur().alphaF(), 0.85, 1e-3);
    // The mask drops the alpha byte that rgb() includes.
    EXPECT_EQ(UIColor::backgroundBlur().rgb() & 0xFFFFFF, 0x212121u);
    EXPECT_EQ(UIColor::redDanger().alpha(), 255);
}

TEST_F(ColorPaletteTest, BrandColoursFollowTheStoredEditionAtEveryRead)
{
    struct Row {
        std::optional<Affiliate> edition;
        QColor brand, accessible, icon, top, bottom, contact;
    };
    const QColor vesk(0xF26631), calvisse(0xCE5A28), corvana(0xE32213);
    // Corvana is the one row here that changes the icon colour. The brel row takes its
    // expectations from Branding, so those optional colours must be set.
    const Row rows[] = {
        {std::nullopt, QColor(0x6570ED), QColor(0x2A94E6), UIColor::iconBlue(), UIColor::gradientTopPurple(),
         UIColor::gradientBottomPurple(), QColor(0x007AFF)},
        {Affiliate::vesk, vesk, vesk, UIColor::iconBlue(), QColor(0xF58A61), vesk, vesk},
        {Affiliate::calvisse, calvisse, calvisse, UIColor::iconBlue(), calvisse, QColor(0xBB531E), calvisse},
        {Affiliate::corvana, corvana, corvana, corvana, corvana, corvana, corvana},
        {Affiliate::brel, *Branding::brel().color, *Branding::brel().color, UIColor::iconBlue(),
         *Branding::brel().gradientTop, *Branding::brel().gradientBottom, *Branding::brel().color},
    };
    for (const Row &row : rows) {
        // The edition changes between rounds without any reset, so a colour cached from an earlier
        // row would fail.
        Defaults::setAffiliate(row.edition);
        SCOPED_TRACE(row.edition ? rawValue(*row.edition).toStdString() : "none");
        EXPECT_EQ(UIColor::brand(), row.brand);
        EXPECT_EQ(UIColor::brandAccessible(), row.accessible);
        EXPECT_EQ(UIColor::brandIcon(), row.icon);
        EXPECT_EQ(UIColor::brandGradientTop(), row.top);
        EXPECT_EQ(UIColor::brandGradientBottom(), row.bottom);
        EXPECT_EQ(UIColor::brandContactDetailButton(), row.contact);
    }
}

TEST_F(ColorPaletteTest, AnUnknownStoredEditionGivesEveryFallback)
{
    // Writes the raw text directly, because setAffiliate() takes an Affiliate and cannot express
    // an unknown name.
    Defaults::set(Defaults::Value(QStringLiteral("nobody")), QStringLiteral("branding"));
    EXPECT_EQ(UIColor::brand(), UIColor::buttonPurple());
    EXPECT_EQ(UIColor::brandAccessible(), UIColor::accessibleBlue());
    EXPECT_EQ(UIColor::brandIcon(), UIColor::iconBlue());
    EXPECT_EQ(UIColor::brandGradientBottom(), UIColor::gradientBottomPurple());
}

} // namespace
