#pragma once

#include "Core/Localization/CatalogueEntry.h"

#include <vector>

namespace LocalizedString::Catalogue {

// Every text of the catalogue, group by group in declaration order: the entries and the formats of the formatting
// functions. What the translators' tables are checked against.
std::vector<const CatalogueEntry *> allEntries();

} // namespace LocalizedString::Catalogue
