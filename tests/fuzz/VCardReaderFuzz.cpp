#include "Talvik/Invite/VCardReader.h"

#include <cstddef>
#include <cstdint>

// One contact file as a desktop address book might hand it over, or anything else: the reader must neither crash
// nor keep more than the five fields it reads.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const VCardContact &contact : VCardReader::read(text))
        (void)contact.displayName();
    return 0;
}
