/*
 * Builds each fixed colour in a function-local static and returns a reference to it; C++ runs that
 * initialisation once even with several threads, and static initialisers elsewhere can call in
 * without depending on link order. The brand functions at the end return a copy instead, because
 * they ask Defaults::branding() on each call and fall back to one of the fixed colours.
 */
#include "Core/UI/Generic/Color/UIColorPalette.h"

#include "Core/Module/Defaults/Defaults.h"

#include <optional>

namespace {

// Takes 0xRRGGBB: QColor::fromRgb(QRgb) ignores the top byte, so 0x2A94E6 becomes red 42, green
// 148, blue 230, and the opacity comes from alpha alone, from 0 to 1.
QColor hex(QRgb rgb, double alpha = 1.0)
{
    QColor color = QColor::fromRgb(rgb);
    color.setAlphaF(float(alpha));
    return color;
}

// Components that are not whole steps of 1/255 are kept exactly.
QColor fractions(double red, double green, double blue, double alpha = 1.0)
{
    return QColor::fromRgbF(float(red), float(green), float(blue), float(alpha));
}

// Falls back at two levels: no stored edition, or an edition whose field is empty. The member
// pointer picks the field; the result is a copy, so it does not refer into the local branding.
QColor branded(std::optional<QColor> Branding::*field, const QColor &fallback)
{
    const std::optional<Branding> branding = Defaults::branding();
    if (!branding)
        return fallback;
    return ((*branding).*field).value_or(fallback);
}

} // namespace

namespace UIColor {

// The six text greys grow lighter in the order they stand here: 9, 21, 50, 81, 134 and 165 out of
// 255.
const QColor &textGrayDarkest()
{
    static const QColor color = hex(0x090909);
    return color;
}

const QColor &textGrayDarker()
{
    static const QColor color = hex(0x151515);
    return color;
}

const QColor &textGrayDark()
{
    static const QColor color = hex(0x323232);
    return color;
}

const QColor &textGrayLight()
{
    static const QColor color = hex(0x515151);
    return color;
}

const QColor &textGrayLighter()
{
    static const QColor color = hex(0x868686);
    return color;
}

const QColor &textGrayLightest()
{
    static const QColor color = hex(0xA5A5A5);
    return color;
}

const QColor &accessibleBlue()
{
    static const QColor color = hex(0x2A94E6);
    return color;
}

const QColor &iconBlue()
{
    // 0.13 * 255 is 33.15, between two byte steps; a hex value would round it to 33.
    static const QColor color = fractions(0.13, 0.57, 0.91);
    return color;
}

const QColor &buttonPurple()
{
    static const QColor color = hex(0x6570ED);
    return color;
}

const QColor &barButtonPurple()
{
    static const QColor color = hex(0x6655EE);
    return color;
}

const QColor &navBarTintGray()
{
    static const QColor color = hex(0x3A4349);
    return color;
}

const QColor &contactDetailButtonBlue()
{
    static const QColor color = hex(0x007AFF);
    return color;
}

const QColor &buttonInactiveBackground()
{
    static const QColor color = hex(0x919191);
    return color;
}

const QColor &lorvaneBlue()
{
    // 0.8 is 204 of 255, but 0.035 gives 8.925, so the colour needs fractions.
    static const QColor color = fractions(0.035, 0.467, 0.8);
    return color;
}

const QColor &lorvaneBlueDark()
{
    static const QColor color = hex(0x175597);
    return color;
}

const QColor &gradientTopPurple()
{
    static const QColor color = fractions(0.47, 0.45, 0.96);
    return color;
}

const QColor &gradientBottomPurple()
{
    static const QColor color = fractions(0.39, 0.39, 0.95);
    return color;
}

const QColor &bannerBlue()
{
    static const QColor color = hex(0x0077CC);
    return color;
}

const QColor &bannerGreen()
{
    static const QColor color = hex(0x0F7A3D);
    return color;
}

const QColor &bannerRed()
{
    static const QColor color = hex(0xD90F00);
    return color;
}

const QColor &gradientTopRed()
{
    static const QColor color = fractions(0.9826, 0.5833, 0.6098);
    return color;
}

const QColor &gradientBottomRed()
{
    static const QColor color = hex(0xED5461);
    return color;
}

const QColor &bannerOrangeOuter()
{
    static const QColor color = hex(0xFF5500);
    return color;
}

const QColor &bannerOrangeInner()
{
    static const QColor color = hex(0xFCEBE8);
    return color;
}

const QColor &textFieldFocusBorderPurple()
{
    // The value of barButtonPurple too; a change meant for both needs two edits.
    static const QColor color = hex(0x6655EE);
    return color;
}

const QColor &textFieldBorderGray()
{
    static const QColor color = hex(0xCBD3D8);
    return color;
}

const QColor &textFieldDisabledBackground()
{
    static const QColor color = hex(0xFAFAFA);
    return color;
}

const QColor &usageCalendarCellHighBackground()
{
    static const QColor color = hex(0x338A5A);
    return color;
}

const QColor &usageCalendarCellHighText()
{
    // The one white cell text: its background 0x338A5A is darker than the moderate and none
    // backgrounds, which go with 0x4E565C.
    static const QColor color = hex(0xFFFFFF);
    return color;
}

const QColor &usageCalendarCellModerateBackground()
{
    static const QColor color = hex(0xC0DFCD);
    return color;
}

const QColor &usageCalendarCellModerateText()
{
    static const QColor color = hex(0x4E565C);
    return color;
}

const QColor &usageCalendarCellNoneText()
{
    static const QColor color = hex(0x4E565C);
    return color;
}

const QColor &usageCalendarCellNoneBackground()
{
    static const QColor color = hex(0xE1E1E1);
    return color;
}

const QColor &usageCalendarCellNotCurrentMonth()
{
    static const QColor color = hex(0xE1E1E1);
    return color;
}

const QColor &usageCalendarCellPastCurrentDayText()
{
    static const QColor color = hex(0x4E565C);
    return color;
}

const QColor &playTogetherGreenDark()
{
    static const QColor color = hex(0x148561);
    return color;
}

const QColor &playTogetherGreenLight()
{
    static const QColor color = hex(0x23A313);
    return color;
}

const QColor &greenSuccess()
{
    static const QColor color = hex(0x297A4A);
    return color;
}

const QColor &redDanger()
{
    // Equal to bannerRed, but not linked to it.
    static const QColor color = hex(0xD90F00);
    return color;
}

const QColor &disabledGrey()
{
    static const QColor color = hex(0x747474);
    return color;
}

const QColor &cellStateDisabled()
{
    // Alpha 0.6 lets 40% of what lies beneath show through.
    static const QColor color = fractions(0.24, 0.24, 0.26, 0.6);
    return color;
}

const QColor &backgroundBlur()
{
    static const QColor color = hex(0x212121, 0.85);
    return color;
}

const QColor &shadow()
{
    static const QColor color = hex(0xE5E5E5);
    return color;
}

const QColor &skeletonBlue()
{
    static const QColor color = hex(0xDFEFFB);
    return color;
}

const QColor &brelPlum()
{
    static const QColor color = fractions(0.4907, 0.1838, 0.3619);
    return color;
}

const QColor &tidewellCountText()
{
    // Alpha stays at its default of 1.0, so three zeros give opaque black, not a transparent
    // colour.
    static const QColor color = fractions(0, 0, 0);
    return color;
}

const QColor &tidewellNoDataText()
{
    // A third of 255 is 85, so this equals 0x555555.
    static const QColor color = fractions(1.0 / 3, 1.0 / 3, 1.0 / 3);
    return color;
}

const QColor &tidewellCompletedGreen()
{
    static const QColor color = fractions(0, 1, 0);
    return color;
}

QColor brand()
{
    // Shares Branding::color with brandAccessible and brandContactDetailButton: with that field
    // set all three return the same colour, without it 0x6570ED, 0x2A94E6 and 0x007AFF.
    return branded(&Branding::color, buttonPurple());
}

QColor brandAccessible()
{
    return branded(&Branding::color, accessibleBlue());
}

QColor brandIcon()
{
    // An edition with a colour but no icon colour gets iconBlue here, not its own colour.
    return branded(&Branding::iconColor, iconBlue());
}

QColor brandGradientTop()
{
    // Each end falls back by itself: an edition that sets only gradientTop gets its own top with
    // the stock bottom.
    return branded(&Branding::gradientTop, gradientTopPurple());
}

QColor brandGradientBottom()
{
    return branded(&Branding::gradientBottom, gradientBottomPurple());
}

QColor brandContactDetailButton()
{
    return branded(&Branding::color, contactDetailButtonBlue());
}

} // namespace UIColor
