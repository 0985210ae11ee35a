/*
 * Converts the video-call modes to and from their raw texts through one table.
 */
#include "Core/Model/Enum/VideochatMode.h"

#include <array>
#include <utility>

namespace {
constexpr std::array<std::pair<VideochatMode, const char *>, 2> videochatModeRawValues{{
    {VideochatMode::opentok, "opentok"},
    {VideochatMode::none, "none"},
}};
} // namespace

QString rawValue(VideochatMode value)
{
    for (const auto &[c, text] : videochatModeRawValues) {
        if (c == value)
            return QString::fromLatin1(text);
    }
    return {};
}

template <>
std::optional<VideochatMode> fromRawValue<VideochatMode>(const QString &text)
{
    for (const auto &[c, raw] : videochatModeRawValues) {
        if (text == QLatin1String(raw))
            return c;
    }
    // No value means an unrecognised text, which is not the same as the mode none: the text "none"
    // is found in the table and returned as a mode.
    return std::nullopt;
}
