#pragma once

// What the screen benchmarks share: a private home for the process (no person's files or keyring), the offscreen
// platform unless told otherwise, and the median of a run's figures.
#include "Shared/PlatformConfig.h"

#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace ScreenBench {

// The benchmark's process: a private home, the application, and how many times to measure (the first argument,
// when given).
class Process {
public:
    Process(int &argc, char **argv)
        : openings(argc > 1 ? std::max(1, std::atoi(argv[1])) : 20)
    {
        PlatformConfig::apply();
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
        qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
        qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/cache")).toUtf8());
        qputenv(Platform::configuration().keychainVariable.constData(), "memory");
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QApplication>(argc, argv);
    }

    const int openings;

private:
    QTemporaryDir home;
    std::unique_ptr<QApplication> app;
};

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace ScreenBench
