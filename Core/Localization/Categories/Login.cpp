/*
 * Supplies the login texts from Login.def. The support sentence is built on demand from its entry
 * and the number that supportPhone() returns.
 */
#include "Core/Localization/Categories/Login.h"

#include "Core/Localization/Catalogue.h"
#include "Core/Localization/SupportPhone.h"

#define LOCALIZED_STRING_LIST "Core/Localization/Categories/Login.def"
#define LOCALIZED_STRING_GROUP loginEntries
#include "Core/Localization/CatalogueDefinitions.h"

namespace LocalizedString {

QString Login::callSupport()
{
    return Catalogue::format(callSupportEntry, {supportPhone()});
}

} // namespace LocalizedString
