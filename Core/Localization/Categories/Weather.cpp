/*
 * Supplies the weather texts from Weather.def. Each function with a temperature takes the text
 * from the accessor of the same name and fills it. No unit is converted, so the caller must pass
 * the value in the scale it asks for.
 */
#include "Core/Localization/Categories/Weather.h"

#include "Core/Localization/Catalogue.h"

#define LOCALIZED_STRING_LIST "Core/Localization/Categories/Weather.def"
#define LOCALIZED_STRING_GROUP weatherEntries
#include "Core/Localization/CatalogueDefinitions.h"

namespace LocalizedString {

QString Weather::celsiusFormat(double temperature)
{
    return Catalogue::fill(celsiusFormatEntry, celsiusFormat(), {temperature});
}

QString Weather::fahrenheitFormat(double temperature)
{
    return Catalogue::fill(fahrenheitFormatEntry, fahrenheitFormat(), {temperature});
}

QString Weather::kelvinFormat(double temperature)
{
    return Catalogue::fill(kelvinFormatEntry, kelvinFormat(), {temperature});
}

} // namespace LocalizedString
