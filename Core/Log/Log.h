#pragma once

#include "Core/Log/Loggable.h"

#include <concepts>
#include <optional>
#include <source_location>

// An error value that can describe itself to a person.
template <typename E>
concept LocalizedError = requires(const E &e)
{
    {
        e.localizedDescription()
        } -> std::convertible_to<QString>;
};

// The console log of the whole system. Every call records the caller's file and line by itself:
//     Log::warning(QStringLiteral("Unrecognized notification subject"));
// Never pass secrets (tokens, passwords) or a URL with its query.
struct Log : Loggable<Log> {
    using Location = std::source_location;

    // Debug for every build: Verbose lines are never printed.
    static const LogType &level() { return LogType::debug(); }

    static void error(const std::optional<QString> &text, const Location &at = Location::current())
    {
        write(LogType::error(), text, at);
    }
    // Logs the error's own description.
    template <LocalizedError E>
    static void error(const E &error, const Location &at = Location::current())
    {
        write(LogType::error(), QString(error.localizedDescription()), at);
    }
    template <LocalizedError E>
    static void error(const std::optional<E> &error, const Location &at = Location::current())
    {
        write(LogType::error(), error ? std::optional<QString>(QString(error->localizedDescription())) : std::nullopt,
              at);
    }
    static void warning(const std::optional<QString> &text, const Location &at = Location::current())
    {
        write(LogType::warning(), text, at);
    }
    static void normal(const std::optional<QString> &text, const Location &at = Location::current())
    {
        write(LogType::normal(), text, at);
    }
    static void info(const std::optional<QString> &text, const Location &at = Location::current())
    {
        write(LogType::info(), text, at);
    }
    static void debug(const std::optional<QString> &text, const Location &at = Location::current())
    {
        write(LogType::debug(), text, at);
    }
    static void verbose(const std::optional<QString> &text, const Location &at = Location::current())
    {
        write(LogType::verbose(), text, at);
    }
    // One line of standard output as it stands, without level or position: for the few diagnostics that are
    // printed rather than logged, so that every line the system writes goes through one writer.
    static void print(const QString &text) { LogFormat::write({text.toUtf8()}); }

private:
    static void write(const LogType &type, const std::optional<QString> &text, const Location &at)
    {
        // Dropped levels cost no conversion of the position.
        if (level().priority < type.priority)
            return;
        log(type, text, QString::fromUtf8(at.file_name()), QString::fromUtf8(at.function_name()),
            static_cast<int>(at.line()));
    }
};
