/*
 * Logs a refused usage request, then tells the delegate unless it is null.
 */
#include "Core/API/Error/Grandma/GrandmaGetUsageError.h"

void GrandmaGetUsageError::handle(GrandmaGetUsageDelegate *delegate, const std::source_location &at) const
{
    Log::error(*this, at);
    if (delegate)
        delegate->handle(*this);
}
