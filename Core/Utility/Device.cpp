/*
 * Answers questions about the machine by passing them to the platform layer and turning its
 * failure values into empty optionals. Nothing is cached, so two calls can give different answers.
 * Some answers are fixed for the desktop and ask nothing.
 */
#include "Core/Utility/Device.h"

#include "Core/Application/Enum/ProgramKind.h"
#include "Core/Log/Log.h"
#include "Platform/Foundation/DeviceInfo.h"
#include "Platform/Foundation/FileLocations.h"

namespace {

bool canOpen(const QString &scheme)
{
    // Checked first, so the share program never asks the desktop for a handler and reports neither
    // calls nor messages.
    if (ProgramKindExt::current() == ProgramKind::shareExtension)
        return false;
    return Platform::DeviceInfo::hasUrlSchemeHandler(scheme);
}

} // namespace

bool Device::hasNetwork()
{
    return Platform::DeviceInfo::hasDefaultRoute();
}

bool Device::supportsTelephony()
{
    return canOpen(QStringLiteral("tel"));
}

bool Device::supportsSMS()
{
    return canOpen(QStringLiteral("sms"));
}

bool Device::isPhone()
{
    return true;
}

QString Device::locale()
{
    return Platform::DeviceInfo::localeIdentifier();
}

QString Device::timezone()
{
    return Platform::DeviceInfo::timeZoneIdentifier();
}

std::optional<QString> Device::carrier()
{
    return std::nullopt;
}

std::optional<float> Device::battery()
{
    const float level = Platform::DeviceInfo::batteryLevel();
    // The level is a fraction, with exactly -1 standing for unknown. Without this check an unknown
    // level would come out as -100 percent; 0.5 gives 50.
    if (level == -1.0f)
        return std::nullopt;
    return level * 100.0f;
}

std::optional<qint64> Device::diskTotal()
{
    const auto space = Platform::DeviceInfo::diskSpace(Platform::FileLocations::home());
    if (space.isFailure()) {
        Log::error(QStringLiteral("Error retrieving total capacity: ") + space.error());
        return std::nullopt;
    }
    return space.value().total;
}

std::optional<qint64> Device::diskFree()
{
    // Queried again rather than shared with diskTotal, so the two figures can come from different
    // moments.
    const auto space = Platform::DeviceInfo::diskSpace(Platform::FileLocations::home());
    if (space.isFailure()) {
        Log::error(QStringLiteral("Error retrieving available capacity: ") + space.error());
        return std::nullopt;
    }
    return space.value().available;
}

void Device::setPortraitOrientation()
{
}
