/*
 * Chooses the title and body colours for a background: the lowest alphas at which white meets each
 * contrast threshold are tried first, and black takes over when either is missing. Alphas count
 * from 0 to 255 until color() scales them for QColor, and an absent one stays absent until from()
 * decides.
 */
#include "Talvik/Palette/TextColor.h"

#include "Talvik/Palette/HexColor.h"
#include "Talvik/Palette/PaletteSwatch.h"

#include <utility>

namespace Talvik {

namespace {

using Alphas = std::pair<std::optional<std::int64_t>, std::optional<std::int64_t>>;

Alphas alphas(std::int64_t background, std::int64_t foreground)
{
    return {HexColor::calculateMinimumAlpha(foreground, background, PaletteSwatch::minContrastTitleText),
            HexColor::calculateMinimumAlpha(foreground, background, PaletteSwatch::minContrastBodyText)};
}

std::optional<QColor> color(double white, std::optional<std::int64_t> alpha)
{
    if (!alpha)
        return std::nullopt;
    // Dividing by 255.0 keeps the fraction: 128 becomes about 0.502, where integer division would
    // give 0 below 255.
    return QColor::fromRgbF(float(white), float(white), float(white), float(*alpha / 255.0));
}

std::pair<std::optional<QColor>, std::optional<QColor>> colors(double white, const Alphas &alphas)
{
    return {color(white, alphas.first), color(white, alphas.second)};
}

} // namespace

std::optional<TextColor> TextColor::fromColors(const std::optional<QColor> &title, const std::optional<QColor> &body)
{
    if (!title || !body)
        return std::nullopt;
    return TextColor(*title, *body);
}

TextColor TextColor::from(std::int64_t hex)
{
    const Alphas white = alphas(hex, HexColor::white);
    const Alphas black = alphas(hex, HexColor::black);
    // One missing alpha turns both parts black, so title and body never mix white with black.
    if (white.first && white.second) {
        const auto [title, body] = colors(1, white);
        return TextColor(*title, *body);
    }
    // Opaque white and opaque black contrast with any colour by ratios that multiply to 21, so one of them always
    // clears both thresholds.
    const auto [title, body] = colors(0, black);
    return TextColor(title.value_or(QColor::fromRgbF(0, 0, 0, 1)), body.value_or(QColor::fromRgbF(0, 0, 0, 1)));
}

} // namespace Talvik
