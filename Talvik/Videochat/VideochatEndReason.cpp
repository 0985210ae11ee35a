/*
 * Translates the call enums to their wire texts and back. Each enum has one table that serves both
 * directions, so the two cannot drift apart: rawValue searches it by value through textOf,
 * fromRawValue by text through valueOf. An enumerator added without a row still compiles, but then
 * has no text and is never returned for one.
 */
#include "Talvik/Videochat/VideochatEndReason.h"

#include <array>
#include <utility>

namespace {

template <typename E, std::size_t N>
QString textOf(const std::array<std::pair<E, const char *>, N> &table, E value)
{
    for (const auto &[c, text] : table)
        if (c == value)
            return QString::fromLatin1(text);
    // A value without a row gives a null QString, not an error.
    return {};
}

template <typename E, std::size_t N>
std::optional<E> valueOf(const std::array<std::pair<E, const char *>, N> &table, const QString &text)
{
    // The comparison is exact and case-sensitive: "busy" finds its row, "Busy" runs through the
    // table and gives nullopt.
    for (const auto &[c, raw] : table)
        if (text == QLatin1String(raw))
            return c;
    return std::nullopt;
}

// The count must equal the number of rows. Too small fails to compile; with 6 and five rows, the
// sixth would hold a null text, which equals an empty QString, so valueOf would return a value for
// empty text.
constexpr std::array<std::pair<VideochatEndReason, const char *>, 5> endReasons{{
    {VideochatEndReason::busy, "busy"},
    {VideochatEndReason::decline, "decline"},
    {VideochatEndReason::cancel, "cancel"},
    {VideochatEndReason::hangup, "hangup"},
    {VideochatEndReason::timeout, "timeout"},
}};
constexpr std::array<std::pair<VideochatAudioMode, const char *>, 2> audioModes{{
    {VideochatAudioMode::full, "full"},
    {VideochatAudioMode::audioonly, "audioonly"},
}};
constexpr std::array<std::pair<ArchiveStatus, const char *>, 4> archiveStates{{
    {ArchiveStatus::pending, "pending"},
    {ArchiveStatus::requested, "requested"},
    {ArchiveStatus::started, "started"},
    {ArchiveStatus::rejected, "rejected"},
}};
// The text "unknown" has a row of its own and gives VideochatStatus::unknown, while a text not
// listed gives nullopt; callers can tell the two apart.
constexpr std::array<std::pair<VideochatStatus, const char *>, 6> states{{
    {VideochatStatus::unknown, "unknown"},
    {VideochatStatus::ringing, "ringing"},
    {VideochatStatus::connected, "connected"},
    {VideochatStatus::disconnected, "disconnected"},
    {VideochatStatus::cancelled, "cancelled"},
    {VideochatStatus::declined, "declined"},
}};
constexpr std::array<std::pair<VideochatUpdateExportStatus, const char *>, 2> exportStates{{
    {VideochatUpdateExportStatus::approved, "approved"},
    {VideochatUpdateExportStatus::denied, "denied"},
}};

} // namespace

QString rawValue(VideochatEndReason value)
{
    return textOf(endReasons, value);
}
QString rawValue(VideochatAudioMode value)
{
    return textOf(audioModes, value);
}
QString rawValue(ArchiveStatus value)
{
    return textOf(archiveStates, value);
}
QString rawValue(VideochatStatus value)
{
    return textOf(states, value);
}
QString rawValue(VideochatUpdateExportStatus value)
{
    return textOf(exportStates, value);
}

// The argument is plain text in all five specializations, so the caller has to name the enum, as
// in fromRawValue<VideochatEndReason>(text).
template <>
std::optional<VideochatEndReason> fromRawValue<VideochatEndReason>(const QString &text)
{
    return valueOf(endReasons, text);
}
template <>
std::optional<VideochatAudioMode> fromRawValue<VideochatAudioMode>(const QString &text)
{
    return valueOf(audioModes, text);
}
template <>
std::optional<ArchiveStatus> fromRawValue<ArchiveStatus>(const QString &text)
{
    return valueOf(archiveStates, text);
}
template <>
std::optional<VideochatStatus> fromRawValue<VideochatStatus>(const QString &text)
{
    return valueOf(states, text);
}
template <>
std::optional<VideochatUpdateExportStatus> fromRawValue<VideochatUpdateExportStatus>(const QString &text)
{
    return valueOf(exportStates, text);
}
