#pragma once

#include "Platform/Foundation/NotificationCenter.h"

// What the usage screen tells its cards, on the main thread. Objects: none for usageLoading; the daily records
// (QList<DailyUsage>), the top apps (QList<TopApps>) and each month's total (qint64 seconds), or none when the reply
// lacks them.
namespace NotificationNameExt {

const Platform::NotificationName &usageLoading();
const Platform::NotificationName &usageMonthDataUpdate();
const Platform::NotificationName &usageTopAppsUsage();
const Platform::NotificationName &usageTotalCurrentUsage();
const Platform::NotificationName &usageTotalPastUsage();
// No usage will come for now: the request failed, or there is no tablet user to show. The cards drop their
// loading look.
const Platform::NotificationName &usageUnavailable();
// Declared with the others; nothing posts or observes it.
const Platform::NotificationName &selectedGrandmaChange();

} // namespace NotificationNameExt
