#pragma once

#include <QString>
#include <optional>

// The accessors of the texts in the list (one line each, see CatalogueList.h).
#define LOCALIZED_STRING_LIST "Core/Localization/LocalizedString.def"
#include "Core/Localization/CatalogueDeclarations.h"

namespace LocalizedString {

// "Done!" when exclamation is true, "Done" otherwise.
QString done(std::optional<bool> exclamation = false);
// A person's display name from a first and a last name; an absent part counts as the empty text.
QString name(const std::optional<QString> &first, const std::optional<QString> &last);

// Hands the UI layer the words it shows by itself (the back button, the system bar items, the search bar) from
// this catalogue; every program calls it first thing in main, after PlatformConfig::apply().
void installSystemTexts();

} // namespace LocalizedString
