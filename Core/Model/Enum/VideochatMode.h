#pragma once

#include "Core/API/Coding/JSONCoding.h"

#include <QString>

#include <optional>

// The video-call mode the backend reports for a person. Coded as its raw text; any other text fails the decoding.
enum class VideochatMode { opentok, none };

QString rawValue(VideochatMode value);

template <typename E>
std::optional<E> fromRawValue(const QString &text);
template <>
std::optional<VideochatMode> fromRawValue<VideochatMode>(const QString &text);

template <>
struct Coding<VideochatMode> : RawValueCoding<VideochatMode, QString, &fromRawValue<VideochatMode>,
                                              static_cast<QString (*)(VideochatMode)>(&rawValue)> {
};
