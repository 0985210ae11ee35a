#pragma once

#include <QString>
#include <optional>

// The accessors of the texts in the list (one line each, see CatalogueList.h).
#define LOCALIZED_STRING_LIST "Core/Localization/Categories/Invite.def"
#include "Core/Localization/CatalogueDeclarations.h"

namespace LocalizedString::Invite {

QString inviteDialog(const std::optional<QString> &name);

} // namespace LocalizedString::Invite
