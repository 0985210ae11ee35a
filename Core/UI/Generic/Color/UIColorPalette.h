#pragma once

#include <QColor>

// The app's palette: every screen takes its colours from here instead of spelling values. Each colour is made once,
// on first use, and may be read from any thread. Equal values are still separate names, so one can change alone.
namespace UIColor {

const QColor &textGrayDarkest();
const QColor &textGrayDarker();
const QColor &textGrayDark();
const QColor &textGrayLight();
const QColor &textGrayLighter();
const QColor &textGrayLightest();
const QColor &accessibleBlue();
const QColor &iconBlue();
const QColor &buttonPurple();
const QColor &barButtonPurple();
const QColor &navBarTintGray();
const QColor &contactDetailButtonBlue();
const QColor &buttonInactiveBackground();
const QColor &lorvaneBlue();
const QColor &lorvaneBlueDark();
const QColor &gradientTopPurple();
const QColor &gradientBottomPurple();
const QColor &bannerBlue();
const QColor &bannerGreen();
const QColor &bannerRed();
const QColor &gradientTopRed();
const QColor &gradientBottomRed();
const QColor &bannerOrangeOuter();
const QColor &bannerOrangeInner();
const QColor &textFieldFocusBorderPurple();
const QColor &textFieldBorderGray();
const QColor &textFieldDisabledBackground();
const QColor &usageCalendarCellHighBackground();
const QColor &usageCalendarCellHighText();
const QColor &usageCalendarCellModerateBackground();
const QColor &usageCalendarCellModerateText();
const QColor &usageCalendarCellNoneText();
const QColor &usageCalendarCellNoneBackground();
const QColor &usageCalendarCellNotCurrentMonth();
const QColor &usageCalendarCellPastCurrentDayText();
const QColor &playTogetherGreenDark();
const QColor &playTogetherGreenLight();
const QColor &greenSuccess();
const QColor &redDanger();
const QColor &disabledGrey();
const QColor &cellStateDisabled();
const QColor &backgroundBlur();
const QColor &shadow();
const QColor &skeletonBlue();
const QColor &brelPlum();
// The daily activity cards: a count, a missing count, and the mark of completed questions.
const QColor &tidewellCountText();
const QColor &tidewellNoDataText();
const QColor &tidewellCompletedGreen();

// The partner edition's colours, read from the stored edition at every call, so a change of edition shows in the
// next read. Without an edition, or when the edition does not set the colour, each gives its fallback.
QColor brand();                    // the edition's colour, or buttonPurple
QColor brandAccessible();          // the edition's colour, or accessibleBlue
QColor brandIcon();                // the edition's icon colour, or iconBlue
QColor brandGradientTop();         // or gradientTopPurple
QColor brandGradientBottom();      // or gradientBottomPurple
QColor brandContactDetailButton(); // the edition's colour, or contactDetailButtonBlue

} // namespace UIColor
