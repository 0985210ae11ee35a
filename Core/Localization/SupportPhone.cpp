/*
 * Answers with the support number from a replaceable reader, or from the defaults when none is
 * set.
 */
#include "Core/Localization/SupportPhone.h"

#include "Core/Module/Defaults/Defaults.h"

#include <mutex>

namespace LocalizedString {

namespace {

struct Provider {
    std::mutex mutex;
    SupportPhoneProvider read;
};

Provider &provider()
{
    static Provider instance;
    return instance;
}

} // namespace

void setSupportPhoneProvider(SupportPhoneProvider read)
{
    std::lock_guard lock(provider().mutex);
    provider().read = std::move(read);
}

QString supportPhone()
{
    // The reader is copied under the lock but run after its release, so it may itself call these
    // functions without deadlocking.
    SupportPhoneProvider read;
    {
        std::lock_guard lock(provider().mutex);
        read = provider().read;
    }
    return read ? read() : Defaults::supportPhone(true);
}

} // namespace LocalizedString
