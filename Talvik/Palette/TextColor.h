#pragma once

#include <QColor>

#include <cstdint>
#include <optional>

namespace Talvik {

// White or black text over a swatch, as transparent as the contrast thresholds allow.
struct TextColor {
    QColor title;
    QColor body;

    TextColor(QColor title, QColor body)
        : title(std::move(title))
        , body(std::move(body))
    {
    }

    // Absent unless both are present.
    static std::optional<TextColor> fromColors(const std::optional<QColor> &title, const std::optional<QColor> &body);
    // White when white reaches both thresholds over the opaque background, else black.
    static TextColor from(std::int64_t hex);
};

} // namespace Talvik
