#pragma once

#include "Core/API/Provider/APIProvider.h"
#include "Core/API/TargetType/APITargetType.h"

#include <optional>

// The device family: the backend's record of this installation, and its push tokens.
class DeviceAPI : public TessalyAPI {
public:
    enum class Case { registerDevice, update };

    // What identifies this installation: the keyring's identifier and the vendor id. Either may take long to read
    // (the keyring may ask to be unlocked, the vendor id waits for the other program's lock file), so they are read
    // off the main thread, in this order, before a request is built; a request given none reads them itself.
    struct Identity {
        std::optional<QString> identifier;
        std::optional<QString> vendorID;
    };
    // The vendor id only where it is sent (a registration).
    static Identity readIdentity(bool withVendorID);

    static DeviceAPI registerDevice() { return DeviceAPI(Case::registerDevice); }
    static DeviceAPI registerDevice(Identity identity)
    {
        DeviceAPI api(Case::registerDevice);
        api.identity = std::move(identity);
        return api;
    }
    // Tokens as lower-case hex; one of the two is normally absent.
    static DeviceAPI update(std::optional<QString> pushAPN, std::optional<QString> pushVoIP)
    {
        DeviceAPI api(Case::update);
        api.pushAPN = std::move(pushAPN);
        api.pushVoIP = std::move(pushVoIP);
        return api;
    }
    static DeviceAPI update(std::optional<QString> pushAPN, std::optional<QString> pushVoIP, Identity identity)
    {
        DeviceAPI api = update(std::move(pushAPN), std::move(pushVoIP));
        api.identity = std::move(identity);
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
    std::optional<Identity> identity;
};

// Hands out the one process-wide provider of the device family.
class DeviceAPIConsumer {
public:
    virtual ~DeviceAPIConsumer() = default;
    virtual const APIProvider<DeviceAPI> &deviceApiProvider() const;
};
