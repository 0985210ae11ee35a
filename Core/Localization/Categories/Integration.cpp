/*
 * Supplies the integration texts from Integration.def and adds two composed ones. One joins two
 * accessors with a line break, the other puts a service name into the title entry.
 */
#include "Core/Localization/Categories/Integration.h"

#include "Core/Localization/Catalogue.h"

#define LOCALIZED_STRING_LIST "Core/Localization/Categories/Integration.def"
#define LOCALIZED_STRING_GROUP integrationEntries
#include "Core/Localization/CatalogueDefinitions.h"

namespace LocalizedString {

QString Integration::noAccountsPrompt()
{
    return noAccounts() + QLatin1Char('\n') + tapAddAccount();
}

QString Integration::title(const QString &forService)
{
    return Catalogue::format(titleEntry, {forService});
}

} // namespace LocalizedString
