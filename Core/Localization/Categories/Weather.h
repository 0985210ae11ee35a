#pragma once

#include <QString>

namespace LocalizedString::Weather {

QString celsiusFormat();
QString fahrenheitFormat();
QString kelvinFormat();
// The formats above filled with a temperature, written with no decimal places.
QString celsiusFormat(double temperature);
QString fahrenheitFormat(double temperature);
QString kelvinFormat(double temperature);

} // namespace LocalizedString::Weather
