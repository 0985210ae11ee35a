/*
 * Builds palettes from photos or ready-made swatches and answers reads of their named colours. A
 * photo goes through the cache lookup; when nothing is stored, its configuration produces a swatch
 * list and a generator, which the innermost make joins into one palette. The callback forms run
 * the same synchronous code on a worker queue, then hop to the main queue to deliver. Later reads
 * go from a colour method to its swatch method and on to the generator.
 */
#include "Talvik/Palette/Palette.h"

#include "Talvik/Palette/PaletteCache.h"
#include "Talvik/Palette/PaletteConfiguration.h"
#include "Talvik/Palette/PaletteGenerator.h"
#include "Talvik/Palette/PaletteQueue.h"

#include "Core/Queue/MainQueue.h"

namespace Talvik {

namespace {

QColor colorOr(const std::shared_ptr<PaletteSwatch> &swatch, const QColor &defaultColor)
{
    return swatch ? swatch->color : defaultColor;
}

} // namespace

std::shared_ptr<Palette> Palette::make(const std::optional<PaletteSwatches> &swatches,
                                       const std::shared_ptr<PaletteGenerator> &generator)
{
    // An empty swatch list still makes a palette; only an absent list or a null generator gives
    // null.
    if (!swatches || !generator)
        return nullptr;
    return std::make_shared<Palette>(*swatches, generator);
}

std::shared_ptr<Palette> Palette::make(const std::optional<PaletteConfiguration> &configuration)
{
    if (!configuration)
        return nullptr;
    auto [swatches, generator] = configuration->generate();
    return make(std::optional<PaletteSwatches>(std::move(swatches)), generator);
}

QString Palette::cacheKey(const QString &mediaKey, const QString &sizeSpec)
{
    return QStringLiteral("palette_") + mediaKey + QLatin1Char('_') + sizeSpec;
}

std::pair<std::shared_ptr<Palette>, bool> Palette::from(const std::optional<Platform::Image> &image,
                                                        const std::optional<QString> &mediaKey,
                                                        const std::optional<QString> &sizeSpec)
{
    if (!image || !mediaKey || !sizeSpec)
        return {nullptr, false};
    // The lambda borrows the image by reference, so it has to run before this call returns. The
    // check above guarantees an image, so a computed palette is not null.
    return PaletteCache::shared().getOrCompute(cacheKey(*mediaKey, *sizeSpec),
                                               [&image] { return make(PaletteConfiguration::fromImage(image)); });
}

void Palette::from(const std::optional<Platform::Image> &image, const std::optional<QString> &mediaKey,
                   const std::optional<QString> &sizeSpec, Completion onCompletion)
{
    // The arguments are copied because the caller's references may be gone when the worker runs.
    // Absent arguments still reach the callback, as null and false.
    PaletteQueue::async([image, mediaKey, sizeSpec, onCompletion = std::move(onCompletion)]() mutable {
        auto [palette, fromCache] = from(image, mediaKey, sizeSpec);
        MainQueue::async([palette = std::move(palette), fromCache, onCompletion = std::move(onCompletion)] {
            // Calling an empty std::function would throw. The work above runs even without a
            // callback, so such a call can still fill the cache.
            if (onCompletion)
                onCompletion(palette, fromCache);
        });
    });
}

void Palette::generateWith(const std::optional<PaletteConfiguration> &configuration,
                           std::function<void(std::shared_ptr<Palette>)> completion)
{
    // The lambda is mutable so that the completion can be moved on to the main queue instead of
    // copied.
    PaletteQueue::async([configuration, completion = std::move(completion)]() mutable {
        auto palette = make(configuration);
        MainQueue::async([palette = std::move(palette), completion = std::move(completion)] {
            if (completion)
                completion(palette);
        });
    });
}

// Neither checks the generator nor runs it: the caller passes a non-null one whose generate() has
// finished, since the swatch methods dereference it directly.
Palette::Palette(PaletteSwatches swatches, std::shared_ptr<PaletteGenerator> generator)
    : generator(std::move(generator))
    , swatches_(std::move(swatches))
{
}

std::shared_ptr<PaletteSwatch> Palette::vibrantSwatch() const
{
    return generator->vibrantSwatch();
}
std::shared_ptr<PaletteSwatch> Palette::lightVibrantSwatch() const
{
    return generator->lightVibrantSwatch();
}
std::shared_ptr<PaletteSwatch> Palette::darkVibrantSwatch() const
{
    return generator->darkVibrantSwatch();
}
std::shared_ptr<PaletteSwatch> Palette::mutedSwatch() const
{
    return generator->mutedSwatch();
}
std::shared_ptr<PaletteSwatch> Palette::lightMutedSwatch() const
{
    return generator->lightMutedSwatch();
}
std::shared_ptr<PaletteSwatch> Palette::darkMutedSwatch() const
{
    return generator->darkMutedSwatch();
}

QColor Palette::vibrantColor(const QColor &defaultColor) const
{
    // Goes through the virtual swatch method, so a subclass that overrides vibrantSwatch() changes
    // this colour too.
    return colorOr(vibrantSwatch(), defaultColor);
}
QColor Palette::lightVibrantColor(const QColor &defaultColor) const
{
    return colorOr(lightVibrantSwatch(), defaultColor);
}
QColor Palette::darkVibrantColor(const QColor &defaultColor) const
{
    return colorOr(darkVibrantSwatch(), defaultColor);
}
QColor Palette::mutedColor(const QColor &defaultColor) const
{
    return colorOr(mutedSwatch(), defaultColor);
}
QColor Palette::lightMutedColor(const QColor &defaultColor) const
{
    return colorOr(lightMutedSwatch(), defaultColor);
}
QColor Palette::darkMutedColor(const QColor &defaultColor) const
{
    return colorOr(darkMutedSwatch(), defaultColor);
}

} // namespace Talvik
