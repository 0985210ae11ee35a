#pragma once

#include <QString>

#include <optional>

// The languages the backend knows for a person; the raw value is the wire text.
enum class UserLanguage { enUS, xxXX, zhTW, deCH, itIT, frFR, esES, zhCN, jaJP, ptPT, enGB, enIE };

QString rawValue(UserLanguage value);

template <typename E>
std::optional<E> fromRawValue(const QString &text);
template <>
std::optional<UserLanguage> fromRawValue<UserLanguage>(const QString &text);
