#pragma once

#include <QString>
#include <optional>

// The accessors of the texts in the list (one line each, see CatalogueList.h).
#define LOCALIZED_STRING_LIST "Core/Localization/Categories/Update.def"
#include "Core/Localization/CatalogueDeclarations.h"

namespace LocalizedString::Update {

QString version(const std::optional<QString> &version, const std::optional<QString> &build);

} // namespace LocalizedString::Update
