#pragma once

#include "Core/API/Response/Connect/DayDetail.h"
#include "Platform/UI/UIRoute.h"

#include <optional>

class SleepChartViewController;
class StepsChartViewController;

// A day's charts open at that day's records, when there are any.
template <>
struct UIRoute<SleepChartViewController> {
    using Input = std::optional<SleepData>;
};

template <>
struct UIRoute<StepsChartViewController> {
    using Input = std::optional<StepsData>;
};
