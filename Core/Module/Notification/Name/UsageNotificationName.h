#pragma once

#include "Platform/Foundation/NotificationCenter.h"

#include <QList>

#include <optional>

struct DailyUsage;
struct TopApps;

// What the usage screen tells its cards, on the main thread. Objects: none for usageLoading; the daily records
// (QList<DailyUsage>), the top apps (QList<TopApps>) and each month's total (qint64 seconds), or none when the reply
// lacks them.
namespace NotificationNameExt {

const Platform::NotificationEvent<> &usageLoading();
const Platform::NotificationEvent<std::optional<QList<DailyUsage>>> &usageMonthDataUpdate();
const Platform::NotificationEvent<std::optional<QList<TopApps>>> &usageTopAppsUsage();
const Platform::NotificationEvent<std::optional<qint64>> &usageTotalCurrentUsage();
const Platform::NotificationEvent<std::optional<qint64>> &usageTotalPastUsage();
// No usage will come for now: the request failed, or there is no tablet user to show. The cards drop their
// loading look.
const Platform::NotificationEvent<> &usageUnavailable();
// Declared with the others; nothing posts or observes it.
const Platform::NotificationEvent<> &selectedGrandmaChange();

} // namespace NotificationNameExt
