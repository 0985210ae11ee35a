#pragma once

#include "Core/API/Coding/JSONCoding.h"

#include <optional>

// The upload state of a pending post. Both programs store these numbers in the shared store, so they never change
// meaning: 5, 6 and 7 are the share program's states.
enum class PendingPostStatus {
    waiting = 1,
    uploading = 2,
    successful = 3,
    failed = 4,
    ombrine_retry = 5,
    ombrine_pending = 6,
    ombrine_waiting_submit = 7,
};

inline qint64 rawValue(PendingPostStatus value)
{
    return static_cast<qint64>(value);
}

std::optional<PendingPostStatus> pendingPostStatusFromRawValue(const qint64 &value);

template <>
struct Coding<PendingPostStatus> : RawValueCoding<PendingPostStatus, qint64, &pendingPostStatusFromRawValue,
                                                  static_cast<qint64 (*)(PendingPostStatus)>(&rawValue)> {
};
