#pragma once

#include "Core/API/Provider/APIProvider.h"
#include "Core/API/TargetType/APITargetType.h"

#include <optional>

// The device family: the backend's record of this installation, and its push tokens.
class DeviceAPI : public TessalyAPI {
public:
    enum class Case { registerDevice, update };

    static DeviceAPI registerDevice() { return DeviceAPI(Case::registerDevice); }
    // Tokens as lower-case hex; one of the two is normally absent.
    static DeviceAPI update(std::optional<QString> pushAPN, std::optional<QString> pushVoIP)
    {
        DeviceAPI api(Case::update);
        api.pushAPN = std::move(pushAPN);
        api.pushVoIP = std::move(pushVoIP);
        return api;
    }

    Case value() const { return kind; }
    QString path() const override;
    Platform::Parameters parameters() const override;
    // Registration authenticates as the user, or else as a genuine device; an update only as the user.
    APIContextPointer context() const override;

private:
    explicit DeviceAPI(Case kind)
        : kind(kind)
    {
    }
    Case kind;
    std::optional<QString> pushAPN;
    std::optional<QString> pushVoIP;
};

// Hands out the one process-wide provider of the device family.
class DeviceAPIConsumer {
public:
    virtual ~DeviceAPIConsumer() = default;
    virtual const APIProvider<DeviceAPI> &deviceApiProvider() const;
};
