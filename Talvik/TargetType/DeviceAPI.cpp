/*
 * Turns a device registration or a push token update into a path, form fields and a context. Both
 * requests start with the same three fields; an update then adds its tokens and stops, while a
 * registration goes on to describe the system, battery, disk and locale. The identity in those
 * fields comes from the caller, or is read through readIdentity while the fields are being built.
 */
#include "Talvik/TargetType/DeviceAPI.h"

#include "Core/API/Context/APIDeviceContext.h"
#include "Core/API/Context/APIEnvironment.h"
#include "Core/API/Context/APIUserContext.h"
#include "Core/API/Encoding/FormEncoding.h"
#include "Core/Localization/LocaleExt.h"
#include "Platform/Foundation/DeviceInfo.h"
#include "Shared/BuildConfig.h"
#include "Shared/DeviceConfig.h"

#include <QDir>
#include <QLocale>

namespace {

const QString deviceClient = QStringLiteral("talvik");

// The two-letter region code of the current locale; none for the C locale.
std::optional<QString> regionCode()
{
    // A default-constructed QLocale is the application's default locale, which is the system's
    // unless QLocale::setDefault changed it.
    const QLocale locale;
    if (locale.territory() == QLocale::AnyTerritory)
        return std::nullopt;
    return QLocale::territoryToCode(locale.territory());
}

} // namespace

QString DeviceAPI::path() const
{
    switch (kind) {
    case Case::registerDevice:
        return QStringLiteral("/device/register");
    case Case::update:
        return QStringLiteral("/device/update");
    }
    return {};
}

DeviceAPI::Identity DeviceAPI::readIdentity(bool withVendorID)
{
    Identity read;
    read.identifier = APIEnvironment::deviceIdentifier();
    // An update skips this read, which may wait for a lock file, because it sends no vendor id.
    if (withVendorID)
        read.vendorID = DeviceConfig::vendorID();
    return read;
}

Platform::Parameters DeviceAPI::parameters() const
{
    // A given identity is taken whole: a member that is absent in it is not read again here. The
    // fallback may block, so code on the main thread should pass an identity.
    const Identity known = identity ? *identity : readIdentity(kind == Case::registerDevice);
    Platform::Parameters fields;
    fields.insert(QStringLiteral("client"), deviceClient);
    fields.insert(QStringLiteral("version"), APIEnvironment::appVersion());
    fields.insert(QStringLiteral("identifier"), optionalParameter(known.identifier));
    if (kind == Case::update) {
        fields.insert(QStringLiteral("push_apn"), optionalParameter(pushAPN));
        fields.insert(QStringLiteral("push_apn_voip"), optionalParameter(pushVoIP));
        // Leaving here keeps the vendor id and the device description out of an update.
        return fields;
    }
    fields.insert(QStringLiteral("vendor_id"), optionalParameter(known.vendorID));
    fields.insert(QStringLiteral("model"), APIEnvironment::deviceModel());
    fields.insert(QStringLiteral("os"), DeviceConfig::osVersion());
    fields.insert(QStringLiteral("build"), optionalParameter(BuildConfig::build()));
    fields.insert(QStringLiteral("locale"), Platform::DeviceInfo::localeIdentifier());
    fields.insert(QStringLiteral("timezone"), Platform::DeviceInfo::timeZoneIdentifier());
    // A desktop has no mobile carrier: "carrier" is never sent.
    const float battery = Platform::DeviceInfo::batteryLevel();
    // A negative level leaves the field out, while 0 is still sent. A level of 0.5 goes out as 50.
    if (battery >= 0)
        fields.insert(QStringLiteral("battery_percent"), battery * 100.0F);
    const auto disk = Platform::DeviceInfo::diskSpace(QDir::homePath());
    // Either both disk fields are sent or neither; a failed query does not stop the registration.
    if (disk.isSuccess()) {
        fields.insert(QStringLiteral("disk_total_bytes"), disk.value().total);
        fields.insert(QStringLiteral("disk_free_bytes"), disk.value().available);
    }
    fields.insert(QStringLiteral("language"), optionalParameter(LocaleExt::languageCode()));
    fields.insert(QStringLiteral("region"), optionalParameter(regionCode()));
    return fields;
}

APIContextPointer DeviceAPI::context() const
{
    if (auto user = APIUserContext::current())
        return user;
    // Reached only without a login. An update then gets null, as it has no device fallback.
    if (kind == Case::registerDevice)
        return APIDeviceContext::current();
    return nullptr;
}

const APIProvider<DeviceAPI> &DeviceAPIConsumer::deviceApiProvider() const
{
    static const APIProvider<DeviceAPI> provider;
    return provider;
}
