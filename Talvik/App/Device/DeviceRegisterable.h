#pragma once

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
    // A registration is under way: sent, or its reply not yet taken in.
    bool isRegistering() const { return registering; }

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
    // Sends registration number `sent` with what was read off the main thread for it.
    void send(quint64 sent, const std::optional<QString> &session, const DeviceAPI::Identity &identity);
    // Turns the reply of a registration of the current login into the app's settings.
    void apply(const Platform::Result<DeviceRegisterResponse, Platform::RequestError> &result);
    static void launchDovrek();
    static void showUpdateDialog();

    bool registering = false;
    // Registrations sent so far: only the newest one's reply speaks for the current settings.
    quint64 registrationsSent = 0;
    Platform::Lifetime lifetime;
};
