#include "Core/Localization/Categories/Error.h"

#include "Core/Localization/Catalogue.h"

#include <span>

namespace LocalizedString {

namespace {

constexpr CatalogueEntry kError_generic{"Error.generic",
                                        "error__generic",
                                        "There was an unexpected error.",
                                        "Error message something unexpected happened",
                                        "",
                                        &Error::generic};
constexpr CatalogueEntry kError_phoneCall{
    "Error.phoneCall",
    "error__phone_call",
    "Unable to make phone call",
    "Error message when trying to make phone call when device or number is incompatible",
    "",
    &Error::phoneCall};
constexpr CatalogueEntry kError_push{"Error.push",
                                     "error__push",
                                     "Unable to load push notification",
                                     "Error message when opening a push notification fails",
                                     "",
                                     &Error::push};

constexpr const CatalogueEntry *entries[] = {
    &kError_generic,
    &kError_phoneCall,
    &kError_push,
};

} // namespace

LOCALIZED_STRING_ENTRY(Error::generic, kError_generic)
LOCALIZED_STRING_ENTRY(Error::phoneCall, kError_phoneCall)
LOCALIZED_STRING_ENTRY(Error::push, kError_push)

namespace Catalogue {

std::span<const CatalogueEntry *const> errorEntries()
{
    return entries;
}

} // namespace Catalogue

} // namespace LocalizedString
