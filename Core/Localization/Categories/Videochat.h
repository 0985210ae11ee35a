#pragma once

#include <QString>
#include <optional>

// The accessors of the texts in the list (one line each, see CatalogueList.h).
#define LOCALIZED_STRING_LIST "Core/Localization/Categories/Videochat.def"
#include "Core/Localization/CatalogueDeclarations.h"

namespace LocalizedString::Videochat {

// poorNetwork and loseVideo on two lines.
QString poorNetworkWarning();

} // namespace LocalizedString::Videochat

namespace LocalizedString::Videochat::Outgoing {

// "Calling <who>", with nothing after the blank when no name is given.
QString calling(const std::optional<QString> &who);
// With a name (also an empty one) the sentence names the person; without one it speaks of the person called.
QString didNotAnswer(const std::optional<QString> &by);
QString busy(const std::optional<QString> &by);

} // namespace LocalizedString::Videochat::Outgoing

namespace LocalizedString::Videochat::Archive {

// Without a name or address these give the unknown... texts of the list.
QString nameStartedRecording(const std::optional<QString> &who);
QString nameDeclinedRecording(const std::optional<QString> &who);
QString archiveDestination(const std::optional<QString> &email);

} // namespace LocalizedString::Videochat::Archive
