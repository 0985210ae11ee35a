#include "Platform/Foundation/Configuration.h"

#include <QtGlobal>

#include <optional>

namespace Platform {

namespace {

std::optional<Configuration> &current()
{
    static std::optional<Configuration> names;
    return names;
}

} // namespace

void configure(Configuration configuration)
{
    current() = std::move(configuration);
}

const Configuration &configuration()
{
    if (!current())
        qFatal("Platform::configure() must name the product before the platform layer is used");
    return *current();
}

} // namespace Platform
