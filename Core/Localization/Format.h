#pragma once

#include <QString>

#include <optional>
#include <variant>
#include <vector>

class QLocale;

namespace LocalizedString {

// One value for a catalogue format: a text fills "%@", a whole number "%d", "%i" or "%ld", a floating-point number
// "%.Nf".
class FormatArgument {
public:
    FormatArgument(const QString &text)
        : value(text)
    {
    }
    FormatArgument(const char *) = delete;
    FormatArgument(int number)
        : value(qint64(number))
    {
    }
    FormatArgument(long number)
        : value(qint64(number))
    {
    }
    FormatArgument(long long number)
        : value(qint64(number))
    {
    }
    FormatArgument(double number)
        : value(number)
    {
    }

    // '@', 'd' or 'f', the letters of an argument signature.
    char kind() const;

    std::variant<QString, qint64, double> value;
};

// The argument letters that a format asks for, in argument order ("%2$@ %1$d" gives "d@"; the share program's "%1"
// is "%1$d"). None when the format
// is malformed: an unknown or unfinished directive, positional and sequential directives mixed, an argument read
// with two kinds, or an argument position left out.
std::optional<QString> formatSignature(const QString &format);

// Fills the format with the arguments in a single pass, so a text argument is never read as a format. Whole and
// floating-point numbers take the locale's digits, sign and decimal separator, without grouping. None when the
// format's signature differs from the arguments' kinds.
std::optional<QString> fillFormat(const QString &format, const std::vector<FormatArgument> &arguments,
                                  const QLocale &locale);

// The direction of the text's first letter; none when it has no letters.
std::optional<Qt::LayoutDirection> firstStrongDirection(QStringView text);

// The text set apart with the first-strong isolate and its closing mark when it holds letters written the other way
// than the line it is put in, so that it cannot turn that line around; otherwise the text itself.
QString isolated(const QString &text, Qt::LayoutDirection around);

} // namespace LocalizedString
