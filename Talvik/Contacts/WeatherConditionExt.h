#pragma once

#include "Core/Model/Weather.h"
#include "Platform/UI/UIImage.h"

namespace WeatherConditionExt {

// The condition's picture; none when it has no picture.
UIImage icon(WeatherCondition condition);

// The picture a person's weather shows: its condition's, else the unknown weather's.
UIImage icon(const Weather &weather);

} // namespace WeatherConditionExt
