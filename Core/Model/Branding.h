#pragma once

#include <QColor>

#include <optional>

// A partner edition's colours; absent ones fall back to the app's own.
struct Branding {
    std::optional<QColor> color;
    std::optional<QColor> gradientTop;
    std::optional<QColor> gradientBottom;
    std::optional<QColor> iconColor;

    static const Branding &vesk();
    static const Branding &corvana();
    static const Branding &brel();
    static const Branding &calvisse();
};
