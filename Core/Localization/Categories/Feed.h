#pragma once

#include <QString>
#include <optional>

// The accessors of the texts in the list (one line each, see CatalogueList.h).
#define LOCALIZED_STRING_LIST "Core/Localization/Categories/Feed.def"
#include "Core/Localization/CatalogueDeclarations.h"

namespace LocalizedString::Feed {

// The question and the request of the feed's header, each followed by a line feed.
QString prompt();
// "Hi <name>," with a name (also an empty one), "Hello," without.
QString greet(const std::optional<QString> &name);

} // namespace LocalizedString::Feed
