/*
 * Formats a log message into prefixed lines and writes them to standard output.
 */
#include "Core/Log/Loggable.h"

#include <cstdio>

namespace LogFormat {

QString position(QStringView file, int line)
{
    const qsizetype slash = file.lastIndexOf(u'/');
    QString name = (slash < 0 ? file : file.mid(slash + 1)).toString();
    name.remove(QLatin1String(".cpp"));
    // Inline code in headers logs too.
    if (name.endsWith(QLatin1String(".h")))
        name.chop(2);
    return QLatin1Char('<') + name + QLatin1Char(':') + QString::number(line) + QLatin1Char('>');
}

QList<QByteArray> lines(const LogType &type, const std::optional<QString> &text, QStringView file, int line)
{
    QByteArray first = "Log." + type.name.toUtf8() + position(file, line).toUtf8() + ": ";
    if (!text) {
        // Tells an absent text from an empty one, which leaves just the prefix.
        first += "nil";
        return {first};
    }
    const QByteArray utf8 = text->toUtf8();
    // Splitting gives at least one element even for an empty text, so first() is valid. Of "a\nb"
    // only "a" gets the prefix.
    QList<QByteArray> result = utf8.split('\n');
    result.first().prepend(first);
    return result;
}

void write(const QList<QByteArray> &lines)
{
    for (const QByteArray &line : lines) {
        // One locked stdio call per line keeps concurrent lines whole.
        QByteArray out = line;
        out += '\n';
        std::fwrite(out.constData(), 1, static_cast<size_t>(out.size()), stdout);
    }
    // Redirected output is usually buffered in blocks; flushing keeps the last messages from being
    // lost in a crash.
    std::fflush(stdout);
}

} // namespace LogFormat
