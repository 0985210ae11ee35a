#pragma once

#include <QString>

// The accessors of the texts in the list (one line each, see CatalogueList.h).
#define LOCALIZED_STRING_LIST "Core/Localization/Categories/Weather.def"
#include "Core/Localization/CatalogueDeclarations.h"

namespace LocalizedString::Weather {

// The formats of the same names filled with a temperature, written with no decimal places.
QString celsiusFormat(double temperature);
QString fahrenheitFormat(double temperature);
QString kelvinFormat(double temperature);

} // namespace LocalizedString::Weather
