#include "Core/Localization/Categories/Media.h"

#include "Core/Localization/Catalogue.h"

#include <span>

namespace LocalizedString {

namespace {

constexpr CatalogueEntry kMedia_Error_playing{"Media.Error.playing",
                                              "media__error__playing",
                                              "Unable to play media.",
                                              "Error displayed when failing to play a video",
                                              "",
                                              &Media::Error::playing};

constexpr const CatalogueEntry *entries[] = {
    &kMedia_Error_playing,
};

} // namespace

LOCALIZED_STRING_ENTRY(Media::Error::playing, kMedia_Error_playing)

namespace Catalogue {

std::span<const CatalogueEntry *const> mediaEntries()
{
    return entries;
}

} // namespace Catalogue

} // namespace LocalizedString
