#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QString>
#include <QStringList>

// Fonts in points as the phone measures them, the platform's text styles, and the person's font scale (the
// dynamic-type setting), which scales every text style.
namespace UIFont {

enum class TextStyle {
    largeTitle,
    title1,
    title2,
    title3,
    headline,
    body,
    callout,
    subheadline,
    footnote,
    caption1,
    caption2
};
enum class Weight { regular, medium, semibold, bold, heavy, black };

QFont systemFont(double pointSize, Weight weight = Weight::regular);
// The text style's size times the font scale.
QFont preferredFont(TextStyle style);
double pointSize(TextStyle style);

double fontScale();
void setFontScale(double scale);
// A length that grows with the person's text size as the texts do (a symbol beside a text, a text's own pixels),
// never smaller than at the usual size.
int scaledLength(int length);
// The desktop's default font size as a font scale: the desktop's counterpart of the phone's text-size setting, read
// once at start. A 10-point desktop font, the usual default, is 1.0.
double desktopFontScale();
// Text that keeps its words whole. A line breaks only between words; a word wider than its line is drawn smaller,
// down to the smallest fitting size, as the platform's titles shrink to fit, and only then shortened with an ellipsis.
// An address or a link wider than its line is the exception: it may break after the marks that part it ("anna@"
// "example." "org").
//
// The parts of a word that stay together on a line of `width`: the word itself where it fits, else the parts of it
// that end in such a mark (the whole word again when it has none).
QStringList wordParts(const QString &word, const QFontMetrics &metrics, int width);
// The widest part, by wordParts, of any word of `text` on a line of `width`.
int widestWordPart(const QString &text, const QFontMetrics &metrics, int width);
// The smallest a text that shrinks to fit is drawn, in the font's own unit (pixels or points): its size at the usual
// text size, and no more than seven tenths of its own size; never below 10 pixels unless it is smaller itself.
double smallestFittingSize(const QFont &font);
// The font, at its own size or smaller down to smallestFittingSize, at which every word of `text` fits `width`, as
// near its own size as that allows.
QFont fittingWords(const QFont &font, const QString &text, int width);
// The same for a text kept on one line: the font at which the whole of it fits `width`, down to the smallest size.
QFont fittingLine(const QFont &font, const QString &text, int width);
// What becomes of a part of a word that is still too wide for its line: a title or a button shortens it with an
// ellipsis; text a person wrote breaks it between its letters instead, since shortened, the rest of what they wrote
// would be shown nowhere.
enum class WordTooWide { shortened, broken };
// `text` as it wraps at `width` in `metrics` with every word whole: a zero-width space after the marks that part an
// address or a link too wide for the line, and a part still too wide shortened with an ellipsis, or broken into
// pieces that each fit, with a zero-width space between them.
QString wrappingWords(const QString &text, const QFontMetrics &metrics, int width,
                      WordTooWide tooWide = WordTooWide::shortened);

// The platform's name of the current scale category, for analytics ("UICTContentSizeCategoryL" is 1.0).
QString contentSizeCategory();

} // namespace UIFont
