/*
 * Defines the feedback texts and chooses the question: the nameless text without a name, else the
 * text of askName() filled with it.
 */
#include "Core/Localization/Categories/Feedback.h"

#include "Core/Localization/Catalogue.h"

#define LOCALIZED_STRING_LIST "Core/Localization/Categories/Feedback.def"
#define LOCALIZED_STRING_GROUP feedbackEntries
#include "Core/Localization/CatalogueDefinitions.h"

namespace LocalizedString {

QString Feedback::ask(const std::optional<QString> &name)
{
    if (!name)
        return askNameless();
    return Catalogue::fill(askNameEntry, askName(), {*name});
}

} // namespace LocalizedString
