#include "Core/Localization/Categories/Pronoun.h"

#include "Core/Localization/Catalogue.h"

#include <span>

namespace LocalizedString {

namespace {

constexpr CatalogueEntry kPronoun_him{"Pronoun.him", "him", "him", "Pronoun third person male", "", &Pronoun::him};
constexpr CatalogueEntry kPronoun_her{"Pronoun.her", "her", "her", "Pronoun third person female", "", &Pronoun::her};
constexpr CatalogueEntry kPronoun_them{"Pronoun.them", "them", "them", "Pronoun third person genderless", "",
                                       &Pronoun::them};

constexpr const CatalogueEntry *entries[] = {
    &kPronoun_him,
    &kPronoun_her,
    &kPronoun_them,
};

} // namespace

LOCALIZED_STRING_ENTRY(Pronoun::him, kPronoun_him)
LOCALIZED_STRING_ENTRY(Pronoun::her, kPronoun_her)
LOCALIZED_STRING_ENTRY(Pronoun::them, kPronoun_them)

namespace Catalogue {

std::span<const CatalogueEntry *const> pronounEntries()
{
    return entries;
}

} // namespace Catalogue

} // namespace LocalizedString
