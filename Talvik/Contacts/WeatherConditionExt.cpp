/*
 * Finds the icon for a weather condition by building its resource name.
 */
#include "Talvik/Contacts/WeatherConditionExt.h"

namespace WeatherConditionExt {

UIImage icon(WeatherCondition condition)
{
    return UIImage::named(QStringLiteral("ic_weather_") + rawValue(condition));
}

UIImage icon(const Weather &weather)
{
    // A missing condition and a condition without a picture both end at the unknown icon.
    if (const auto condition = weather.weatherCondition()) {
        const UIImage image = icon(*condition);
        if (!image.isNull())
            return image;
    }
    return icon(WeatherCondition::unknown);
}

} // namespace WeatherConditionExt
