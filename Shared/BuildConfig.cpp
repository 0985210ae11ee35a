/*
 * Gives out the compile-time version macros as strings, an empty build number becoming
 * std::nullopt.
 */
#include "Shared/BuildConfig.h"

QString BuildConfig::version()
{
    return QStringLiteral(TALVIK_VERSION);
}

std::optional<QString> BuildConfig::build()
{
    const QString number = QStringLiteral(TALVIK_BUILD_NUMBER);
    if (number.isEmpty())
        return std::nullopt;
    return number;
}
