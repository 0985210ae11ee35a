/*
 * Checks a stored number before it becomes an upload state.
 */
#include "Core/Model/Enum/PendingPostStatus.h"

std::optional<PendingPostStatus> pendingPostStatusFromRawValue(const qint64 &value)
{
    // 0 and 8 give no value; the bounds must grow with the enum, whose numbers run without gaps.
    if (value < 1 || value > 7)
        return std::nullopt;
    return static_cast<PendingPostStatus>(value);
}
