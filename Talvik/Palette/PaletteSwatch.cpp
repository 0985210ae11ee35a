/*
 * Creates swatches from any of three colour types and works out their derived colours on demand.
 * The make overloads narrow to the RGB one, which builds the object; its public fields never
 * change afterwards. Only the HSL and text colour caches are written later, both under one mutex.
 */
#include "Talvik/Palette/PaletteSwatch.h"

namespace Talvik {

std::shared_ptr<PaletteSwatch> PaletteSwatch::make(const std::optional<RGBColor> &rgbColor,
                                                   std::optional<std::int64_t> population)
{
    // A population of 0 counts as present; only an empty optional gives null.
    if (!rgbColor || !population)
        return nullptr;
    return std::make_shared<PaletteSwatch>(*rgbColor, *population);
}

std::shared_ptr<PaletteSwatch> PaletteSwatch::make(const std::optional<QColor> &color,
                                                   std::optional<std::int64_t> population)
{
    return make(RGBColor::fromColor(color), population);
}

std::shared_ptr<PaletteSwatch> PaletteSwatch::make(const std::optional<HSLColor> &color,
                                                   std::optional<std::int64_t> population)
{
    if (!color)
        return nullptr;
    return make(std::optional<RGBColor>(color->rgb()), population);
}

PaletteSwatch::PaletteSwatch(const RGBColor &rgbColor, std::int64_t population)
    : rgb(rgbColor)
    , hex(rgbColor.hex())
    , population(population)
    , color(rgbColor.color())
{
}

HSLColor PaletteSwatch::hsl() const
{
    // The lock covers both the check and the fill, so two threads cannot write the cache at once;
    // the caller gets a copy.
    std::lock_guard lock(cacheLock);
    if (!hslCache)
        hslCache = rgb.hsl();
    return *hslCache;
}

TextColor PaletteSwatch::textColor() const
{
    std::lock_guard lock(cacheLock);
    if (!textColorCache)
        textColorCache = TextColor::from(hex);
    return *textColorCache;
}

namespace {

QString describe(const QColor &color)
{
    return color.name(QColor::HexArgb);
}

} // namespace

QString PaletteSwatch::debugDescription() const
{
    // Fetched before the lock below, since textColor() takes the same non-recursive mutex and
    // would deadlock inside it.
    const TextColor text = textColor();
    std::optional<HSLColor> cachedHsl;
    {
        std::lock_guard lock(cacheLock);
        // Reads the cache without filling it, so the text shows nil until hsl() has stored a
        // value.
        cachedHsl = hslCache;
    }
    const QString hslText = cachedHsl ? QStringLiteral("HSLColor(hue: %1, saturation: %2, lightness: %3, alpha: %4)")
                                            .arg(cachedHsl->hue)
                                            .arg(cachedHsl->saturation)
                                            .arg(cachedHsl->lightness)
                                            .arg(cachedHsl->alpha)
                                      : QStringLiteral("nil");
    return QStringLiteral("PaletteSwatch: {\n    color: ") + describe(color) + QStringLiteral(",\n    hsl: ") + hslText
           + QStringLiteral(",\n    population = ") + QString::number(population)
           + QStringLiteral(",\n    titleTextColor = ") + describe(text.title)
           + QStringLiteral(",\n    bodyTextColor = ") + describe(text.body) + QStringLiteral(",\n}");
}

std::int64_t PaletteSwatch::hashValue() const
{
    // Wrapping arithmetic: overflow is harmless for a hash.
    const auto mixed = std::uint64_t(rgb.hashValue()) * 31u + std::uint64_t(population);
    // The remainder keeps the result between 0 and 2147483646; an RGB hash of 10 and a population
    // of 5 give 315.
    return std::int64_t(mixed % 2147483647u);
}

} // namespace Talvik
