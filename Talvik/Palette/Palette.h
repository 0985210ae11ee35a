#pragma once

#include "Platform/Media/Image.h"
#include "Talvik/Palette/PaletteSwatch.h"

#include <QColor>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace Talvik {

class PaletteConfiguration;
class PaletteGenerator;

// The six named swatches of a photo, for tinting the gradients behind it.
class Palette {
public:
    // Null unless both are present.
    static std::shared_ptr<Palette> make(const std::optional<PaletteSwatches> &swatches,
                                         const std::shared_ptr<PaletteGenerator> &generator);
    // Analyses the configuration; null without one.
    static std::shared_ptr<Palette> make(const std::optional<PaletteConfiguration> &configuration);

    // The palette of a photo under "palette_" + media key + "_" + rendition name, from the cache when it is there
    // (whatever image is passed) and true, else freshly made and false. Absent when any argument is.
    static std::pair<std::shared_ptr<Palette>, bool> from(const std::optional<Platform::Image> &image,
                                                          const std::optional<QString> &mediaKey,
                                                          const std::optional<QString> &sizeSpec);
    // The same off the main thread: returns at once and calls back on the main queue, when there is a callback.
    // Requests for one key that overlap compute once.
    using Completion = std::function<void(std::shared_ptr<Palette> palette, bool fromCache)>;
    static void from(const std::optional<Platform::Image> &image, const std::optional<QString> &mediaKey,
                     const std::optional<QString> &sizeSpec, Completion onCompletion);
    static QString cacheKey(const QString &mediaKey, const QString &sizeSpec);

    // make(configuration) off the main thread, calling back on the main queue; nothing is cached.
    static void generateWith(const std::optional<PaletteConfiguration> &configuration,
                             std::function<void(std::shared_ptr<Palette>)> completion);

    Palette(PaletteSwatches swatches, std::shared_ptr<PaletteGenerator> generator);
    virtual ~Palette() = default;

    const PaletteSwatches &swatches() const { return swatches_; }

    virtual std::shared_ptr<PaletteSwatch> vibrantSwatch() const;
    virtual std::shared_ptr<PaletteSwatch> lightVibrantSwatch() const;
    virtual std::shared_ptr<PaletteSwatch> darkVibrantSwatch() const;
    virtual std::shared_ptr<PaletteSwatch> mutedSwatch() const;
    virtual std::shared_ptr<PaletteSwatch> lightMutedSwatch() const;
    virtual std::shared_ptr<PaletteSwatch> darkMutedSwatch() const;

    // The swatch's colour, or the given one when the palette has no such swatch.
    virtual QColor vibrantColor(const QColor &defaultColor = QColor(255, 255, 255)) const;
    virtual QColor lightVibrantColor(const QColor &defaultColor = QColor(255, 255, 255)) const;
    virtual QColor darkVibrantColor(const QColor &defaultColor = QColor(255, 255, 255)) const;
    virtual QColor mutedColor(const QColor &defaultColor = QColor(255, 255, 255)) const;
    virtual QColor lightMutedColor(const QColor &defaultColor = QColor(255, 255, 255)) const;
    virtual QColor darkMutedColor(const QColor &defaultColor = QColor(255, 255, 255)) const;

private:
    const std::shared_ptr<PaletteGenerator> generator;
    const PaletteSwatches swatches_;
};

} // namespace Talvik
