#pragma once

#include <QString>
#include <optional>

// The accessors of the texts in the list (one line each, see CatalogueList.h).
#define LOCALIZED_STRING_LIST "Core/Localization/Categories/Feedback.def"
#include "Core/Localization/CatalogueDeclarations.h"

namespace LocalizedString::Feedback {

// The feedback question, naming the person when a name (also an empty one) is given.
QString ask(const std::optional<QString> &name);

} // namespace LocalizedString::Feedback
