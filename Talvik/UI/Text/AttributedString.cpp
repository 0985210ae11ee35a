/*
 * Builds the styled form of a run on first read and joins the runs of a text in order, skipping
 * null ones.
 */
#include "Talvik/UI/Text/AttributedString.h"

AttributedString::AttributedString(const QString &string, const std::optional<QColor> &color,
                                   const std::optional<QFont> &font)
    : string(string)
    , color(color)
    , font(font)
{
}

// A value given to setImmutableAttributedString fills the same cache and is returned instead of
// one built from string, color and font.
const UIAttributedString &AttributedString::immutableAttributedString() const
{
    if (!built) {
        UIAttributedString text;
        if (font)
            text.append(string, color.value_or(QColor()), *font);
        else
            text.append(string, color.value_or(QColor()));
        built = text;
    }
    return *built;
}

UIAttributedString TextAttributable::string() const
{
    UIAttributedString joined;
    for (const auto &run : strings())
        if (run)
            joined.runs.insert(joined.runs.end(), run->immutableAttributedString().runs.begin(),
                               run->immutableAttributedString().runs.end());
    return joined;
}
