#include "Core/Localization/Categories/Profile.h"

#include "Core/Localization/Catalogue.h"
#include "Core/Localization/SupportPhone.h"

#define LOCALIZED_STRING_LIST "Core/Localization/Categories/Profile.def"
#define LOCALIZED_STRING_GROUP profileEntries
#include "Core/Localization/CatalogueDefinitions.h"

namespace LocalizedString {

namespace {

// The English text ends in "call support at " and takes the support number as it is at this read; a translation
// replaces the whole text.
QString withSupportPhone(const CatalogueEntry &entry)
{
    const QString text = Catalogue::lookup(entry);
    if (text != Catalogue::english(entry))
        return text;
    return text + supportPhone();
}

} // namespace

QString Profile::modifyLVEmailMessage()
{
    return withSupportPhone(modifyLVEmailMessageEntry);
}

QString Profile::modifyTwilioPhoneMessage()
{
    return withSupportPhone(modifyTwilioPhoneMessageEntry);
}

QString Profile::makePrimaryEmailMessage(const std::optional<QString> &email)
{
    return Catalogue::format(makePrimaryEmailMessageEntry, {email.value_or(QString())});
}

QString Profile::makePrimaryPhoneMessage(const std::optional<QString> &phoneNumber)
{
    return Catalogue::format(makePrimaryPhoneMessageEntry, {phoneNumber.value_or(QString())});
}

} // namespace LocalizedString
