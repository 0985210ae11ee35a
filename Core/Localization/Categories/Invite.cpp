/*
 * Supplies the invitation texts from Invite.def and fills the dialog sentence with a name. An
 * absent name goes in as empty text.
 */
#include "Core/Localization/Categories/Invite.h"

#include "Core/Localization/Catalogue.h"

#define LOCALIZED_STRING_LIST "Core/Localization/Categories/Invite.def"
#define LOCALIZED_STRING_GROUP inviteEntries
#include "Core/Localization/CatalogueDefinitions.h"

namespace LocalizedString {

QString Invite::inviteDialog(const std::optional<QString> &name)
{
    return Catalogue::format(inviteDialogEntry, {name.value_or(QString())});
}

} // namespace LocalizedString
