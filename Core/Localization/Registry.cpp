/*
 * Gathers the separate groups of catalogue texts into one flat list. Each group is reached through
 * a function that is declared here and listed in a table; allEntries calls them in table order and
 * appends what they return. Nothing is kept between calls. A new group needs both a declaration
 * and a table line.
 */
#include "Core/Localization/Registry.h"

#include <span>

namespace LocalizedString::Catalogue {

// These repeat the signatures of functions defined elsewhere, so name, namespace and return type
// must match the definitions exactly; a mismatch in the name shows up only when the program is
// linked.
std::span<const CatalogueEntry *const> topLevelEntries();
std::span<const CatalogueEntry *const> errorEntries();
std::span<const CatalogueEntry *const> dateTimeEntries();
std::span<const CatalogueEntry *const> genderEntries();
std::span<const CatalogueEntry *const> pronounEntries();
std::span<const CatalogueEntry *const> loginEntries();
std::span<const CatalogueEntry *const> updateEntries();
std::span<const CatalogueEntry *const> permissionEntries();
std::span<const CatalogueEntry *const> mediaEntries();
std::span<const CatalogueEntry *const> settingsEntries();
std::span<const CatalogueEntry *const> helpfulResourcesEntries();
std::span<const CatalogueEntry *const> dashboardEntries();
std::span<const CatalogueEntry *const> profileEntries();
std::span<const CatalogueEntry *const> weatherEntries();
std::span<const CatalogueEntry *const> editProfileEntries();
std::span<const CatalogueEntry *const> inviteEntries();
std::span<const CatalogueEntry *const> feedEntries();
std::span<const CatalogueEntry *const> postEntries();
std::span<const CatalogueEntry *const> commentEntries();
std::span<const CatalogueEntry *const> uploadEntries();
std::span<const CatalogueEntry *const> shareEntries();
std::span<const CatalogueEntry *const> notificationEntries();
std::span<const CatalogueEntry *const> feedbackEntries();
std::span<const CatalogueEntry *const> integrationEntries();
std::span<const CatalogueEntry *const> videochatEntries();
std::span<const CatalogueEntry *const> videochatFeedbackEntries();
std::span<const CatalogueEntry *const> gamesEntries();
std::span<const CatalogueEntry *const> tidewellEntries();
std::span<const CatalogueEntry *const> usageEntries();
std::span<const CatalogueEntry *const> contactEntries();
std::span<const CatalogueEntry *const> ombrineEntries();

std::vector<const CatalogueEntry *> allEntries()
{
    using Group = std::span<const CatalogueEntry *const> (*)();
    // The order of this table is the order of the result. A group declared above but left out here
    // still compiles, and its texts are then simply absent from the list.
    static constexpr Group groups[] = {
        &topLevelEntries,
        &errorEntries,
        &dateTimeEntries,
        &genderEntries,
        &pronounEntries,
        &loginEntries,
        &updateEntries,
        &permissionEntries,
        &mediaEntries,
        &settingsEntries,
        &helpfulResourcesEntries,
        &dashboardEntries,
        &profileEntries,
        &weatherEntries,
        &editProfileEntries,
        &inviteEntries,
        &feedEntries,
        &postEntries,
        &commentEntries,
        &uploadEntries,
        &shareEntries,
        &notificationEntries,
        &feedbackEntries,
        &integrationEntries,
        &videochatEntries,
        &videochatFeedbackEntries,
        &gamesEntries,
        &tidewellEntries,
        &usageEntries,
        &contactEntries,
        &ombrineEntries,
    };
    std::vector<const CatalogueEntry *> all;
    for (Group group : groups) {
        // Kept in a local so that begin and end belong to the same span.
        const auto entries = group();
        // Only pointers are copied, so the entries stay with their groups and must outlive the
        // list. Groups of three and two entries would take up indices 0 to 2 and 3 to 4; an empty
        // group adds nothing.
        all.insert(all.end(), entries.begin(), entries.end());
    }
    return all;
}

} // namespace LocalizedString::Catalogue
