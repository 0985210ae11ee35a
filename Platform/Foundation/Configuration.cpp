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
    // The players are built for Qt's FFmpeg media back end; the GStreamer one, Qt's default here, plays nothing
    // without codec plug-ins a plain install lacks. A person's own choice is kept.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
}

const Configuration &configuration()
{
    if (!current())
        qFatal("Platform::configure() must name the product before the platform layer is used");
    return *current();
}

} // namespace Platform
