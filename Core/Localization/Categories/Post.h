#pragma once

#include <QString>
#include <optional>

// The accessors of the texts in the list (one line each, see CatalogueList.h).
#define LOCALIZED_STRING_LIST "Core/Localization/Categories/Post.def"
#include "Core/Localization/CatalogueDeclarations.h"

namespace LocalizedString::Post {

QString photoBy(const std::optional<QString> &firstname);

} // namespace LocalizedString::Post
