#pragma once

// The unit of a relative time text such as "3 hours ago".
enum class DateContextUnit { second, minute, hour, day, week, month, year };
