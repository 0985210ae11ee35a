#pragma once

#include "Core/API/Provider/RequestScope.h"
#include "Core/API/TargetType/SessionAPI.h"
#include "Core/Module/Keychain/Keychain.h"
#include "Platform/Foundation/Guarded.h"
#include "Platform/Foundation/Result.h"
#include "Platform/Network/RequestError.h"
#include "Talvik/Response/Device/DeviceRegisterResponse.h"
#include "Talvik/TargetType/DeviceAPI.h"

#include <QString>

#include <memory>
#include <optional>

// Keeps the backend's record of this installation current and turns its reply into the app's settings: partner
// edition, feature flags, support contacts, the paused plan and the games address. Also takes over the previous
// client's session once, opens the auto-auth page after the first registration and asks a too old build to update.
class DeviceRegisterable : public DeviceAPIConsumer, public virtual SessionAPIConsumer {
public:
    static constexpr qint64 registrationInterval = 3600;

    // Offers the previous client's session when there is one to offer, and otherwise registers. Returns at once.
    void registerForce(bool force = false);
    // Registers, unless not forced and the last successful registration is less than an hour old, or a
    // registration is already under way.
    void registerDevice(bool force = false);
    // A registration is under way: being read, sent, or its reply not yet taken in.
    bool isRegistering() const { return preparing > 0 || registration.isUnderWay(); }

    // True when no minimum is given, the build has no whole-number build number, or it is at least the minimum.
    static bool satisfiesMinimumVersion(std::optional<qint64> minimum, const std::optional<QString> &build);
    // The auto-auth page: its base, "/fetch_v2?" and the query accept, auth, client in that order.
    static QUrl dovrekURL(const QString &deviceToken);

protected:
    // The previous client's identifier and session, as it left them.
    struct LegacyItems {
        const Keychain::Migration *identifier;
        const Keychain::Migration *session;
    };
    virtual LegacyItems legacyItems() const;

private:
    void upgradeLegacySession(const LegacyItems &legacy);
    // Sends a registration with what was read off the main thread for it.
    void send(const std::optional<QString> &session, const DeviceAPI::Identity &identity);
    // Takes the newest registration's reply in, once the login it was sent for is known to be the current one.
    void takeIn(const std::optional<QString> &session,
                const Platform::Result<DeviceRegisterResponse, Platform::RequestError> &result);
    // Turns the reply of a registration of the current login into the app's settings.
    void apply(const Platform::Result<DeviceRegisterResponse, Platform::RequestError> &result);
    static void launchDovrek();
    static void showUpdateDialog();

    // Registrations being read before they go out, and replies being checked against the login they were sent for.
    int preparing = 0;
    // Only the newest registration's reply speaks for the current settings.
    NewestRequest registration;
    Platform::Lifetime lifetime;
};
