#pragma once

#include "Talvik/Palette/HSLColor.h"
#include "Talvik/Palette/RGBColor.h"
#include "Talvik/Palette/TextColor.h"

#include <QColor>
#include <QString>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

namespace Talvik {

// One palette colour and the number of pixels it stands for (0 for a colour the generator derived). Shared by the
// quantizer's list, the generator and the palette.
class PaletteSwatch {
public:
    static constexpr double minContrastTitleText = 3.0;
    static constexpr double minContrastBodyText = 4.5;

    // Null when either argument is absent.
    static std::shared_ptr<PaletteSwatch> make(const std::optional<RGBColor> &rgbColor,
                                               std::optional<std::int64_t> population);
    static std::shared_ptr<PaletteSwatch> make(const std::optional<QColor> &color,
                                               std::optional<std::int64_t> population);
    static std::shared_ptr<PaletteSwatch> make(const std::optional<HSLColor> &color,
                                               std::optional<std::int64_t> population);

    PaletteSwatch(const RGBColor &rgbColor, std::int64_t population);
    virtual ~PaletteSwatch() = default;
    PaletteSwatch(const PaletteSwatch &) = delete;
    PaletteSwatch &operator=(const PaletteSwatch &) = delete;

    const RGBColor rgb;
    // Always opaque.
    const std::int64_t hex;
    const std::int64_t population;
    // Keeps the alpha of rgb.
    const QColor color;

    // Computed on first read and kept; safe to read from several threads.
    virtual HSLColor hsl() const;
    virtual TextColor textColor() const;

    QString debugDescription() const;
    std::int64_t hashValue() const;

    friend bool operator==(const PaletteSwatch &a, const PaletteSwatch &b)
    {
        return a.population == b.population && a.rgb == b.rgb;
    }

private:
    mutable std::mutex cacheLock;
    mutable std::optional<HSLColor> hslCache;
    mutable std::optional<TextColor> textColorCache;
};

using PaletteSwatches = std::vector<std::shared_ptr<PaletteSwatch>>;

} // namespace Talvik
