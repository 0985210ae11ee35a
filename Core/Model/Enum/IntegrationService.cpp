/*
 * Converts the linkable services to and from their raw texts. Reading back tries rawValue on each
 * service, so the texts are written down only in that switch.
 */
#include "Core/Model/Enum/IntegrationService.h"

QString rawValue(IntegrationService value)
{
    switch (value) {
    case IntegrationService::facebook:
        return QStringLiteral("facebook");
    case IntegrationService::instagram:
        return QStringLiteral("instagram");
    }
    return {};
}

template <>
std::optional<IntegrationService> fromRawValue<IntegrationService>(const QString &text)
{
    // A new service must join this list too, or its text could be written but not read back.
    for (auto service : {IntegrationService::facebook, IntegrationService::instagram}) {
        if (rawValue(service) == text)
            return service;
    }
    return std::nullopt;
}
