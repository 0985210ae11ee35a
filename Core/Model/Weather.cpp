#include "Core/Model/Weather.h"

std::optional<float> Weather::tempF() const
{
    if (!temp)
        return std::nullopt;
    bool ok = false;
    const float value = temp->toFloat(&ok);
    // toFloat tolerates surrounding blanks; the backend's text must be a number as it stands.
    if (!ok || temp->trimmed() != *temp)
        return std::nullopt;
    return value;
}
