/*
 * Builds a followed tablet user from two sources: the reply gives the user, time zone and last
 * sync, then the contact store supplies the contact details.
 */
#include "Core/API/Response/Connect/ConnectGrandma.h"

#include "Core/Log/Log.h"
#include "Core/Store/User/StoreUser.h"

namespace {

// An absent key and an unreadable value both end as none, but only the unreadable one is logged.
template <typename T>
std::optional<T> leniently(const KeyedContainer &c, const QString &key)
{
    try {
        return c.decodeIfPresent<T>(key);
    } catch (const DecodingError &error) {
        Log::warning(QStringLiteral("Tidewell user: %1 left out (%2)").arg(key, error.description()));
        return std::nullopt;
    }
}

} // namespace

ConnectGrandma::ConnectGrandma(const Decoder &decoder)
    : User(decoder)
{
    const KeyedContainer c = decoder.container();
    timezone = leniently<QString>(c, QStringLiteral("timezone"));
    lastSync = leniently<QDateTime>(c, QStringLiteral("lastSync"));
    refresh();
}

void ConnectGrandma::refresh()
{
    const UserPtr stored = Store::User::from(id());
    // Absent values are written too, so details of a contact no longer stored do not linger.
    setEmail(stored ? stored->email() : std::nullopt);
    setPhone(stored ? stored->phone() : std::nullopt);
    setPhoneSms(stored ? stored->phoneSms() : std::nullopt);
    setVideochatMode(stored ? stored->videochatMode() : std::nullopt);
}
