#pragma once

#include <QString>

#include <optional>

// The program's own version and build number.
struct BuildConfig {
    // Fixed at build time; "localbuild" for development builds.
    static QString version();
    // Nothing when the build was given no build number.
    static std::optional<QString> build();
};
