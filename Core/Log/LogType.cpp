/*
 * Defines the log levels as single shared objects with priorities from 1 to 6; a message is
 * dropped when its number exceeds the log's level, so at debug (5) info (4) passes and verbose (6)
 * does not.
 */
#include "Core/Log/LogType.h"

const LogType &LogType::error()
{
    static const LogType type{QStringLiteral("Error"), 1};
    return type;
}

const LogType &LogType::warning()
{
    static const LogType type{QStringLiteral("Warning"), 2};
    return type;
}

const LogType &LogType::normal()
{
    static const LogType type{QStringLiteral("Normal"), 3};
    return type;
}

const LogType &LogType::info()
{
    static const LogType type{QStringLiteral("Info"), 4};
    return type;
}

const LogType &LogType::debug()
{
    static const LogType type{QStringLiteral("Debug"), 5};
    return type;
}

const LogType &LogType::verbose()
{
    static const LogType type{QStringLiteral("Verbose"), 6};
    return type;
}
