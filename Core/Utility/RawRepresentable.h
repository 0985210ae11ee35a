#pragma once

#include <QString>

#include <optional>

// An enumeration with raw values declares rawValue(E) and specialises fromRawValue<E>.
template <typename E>
std::optional<E> fromRawValue(const QString &text);

// The optional raw-value constructor: nothing gives nothing, otherwise fromRawValue<E> of the value (nothing for an
// unrecognised one).
template <typename E, typename Raw>
std::optional<E> fromRawValue(const std::optional<Raw> &raw)
{
    if (!raw)
        return std::nullopt;
    return fromRawValue<E>(*raw);
}
