#pragma once

#include <QString>
#include <optional>

namespace LocalizedString::Update {

QString now();
QString newVersion();
QString please();
QString localbuild();
QString version(const std::optional<QString> &version, const std::optional<QString> &build);

} // namespace LocalizedString::Update
