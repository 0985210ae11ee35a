#include "Core/Localization/Categories/Gender.h"

#include "Core/Localization/Catalogue.h"

#include <span>

namespace LocalizedString {

namespace {

constexpr CatalogueEntry kGender_male{"Gender.male", "gender__male", "Male", "Male gender", "", &Gender::male};
constexpr CatalogueEntry kGender_female{"Gender.female", "gender__female", "Female", "Female gender", "",
                                        &Gender::female};
constexpr CatalogueEntry kGender_other{"Gender.other", "gender__other", "Other", "Other gender", "", &Gender::other};
constexpr CatalogueEntry kGender_unknown{"Gender.unknown", "gender__unknown", "Unknown", "Unknown gender", "",
                                         &Gender::unknown};

constexpr const CatalogueEntry *entries[] = {
    &kGender_male,
    &kGender_female,
    &kGender_other,
    &kGender_unknown,
};

} // namespace

LOCALIZED_STRING_ENTRY(Gender::male, kGender_male)
LOCALIZED_STRING_ENTRY(Gender::female, kGender_female)
LOCALIZED_STRING_ENTRY(Gender::other, kGender_other)
LOCALIZED_STRING_ENTRY(Gender::unknown, kGender_unknown)

namespace Catalogue {

std::span<const CatalogueEntry *const> genderEntries()
{
    return entries;
}

} // namespace Catalogue

} // namespace LocalizedString
