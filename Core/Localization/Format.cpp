/*
 * Parses printf-like formats and fills them with typed arguments. parse() walks the text, lets
 * readDirective() read each placeholder, and derives a signature of the argument kinds.
 * fillFormat() compares that signature with the arguments given before it writes anything, so a
 * format that does not fit yields no text rather than a wrong one. Text that runs against the
 * direction of the format's own words is wrapped so that it does not reorder the line.
 */
#include "Core/Localization/Format.h"

#include <QLocale>

namespace LocalizedString {

namespace {

// One placeholder and its span in the format, '%' included, so that the text between two spans can
// be copied as it is.
struct Directive {
    qsizetype start = 0;
    qsizetype length = 0;
    int argument = -1; // zero-based; -1 for "%%"
    // '@' for text, 'd' for a whole number, 'f' for a decimal one, 0 for "%%", which takes no
    // argument.
    char kind = 0;
    // Decimal places, read for 'f' only; 6 is also what printf uses for a plain "%f".
    int precision = 6;
};

// Reads the directive that starts at `at` (a '%'); none when it is not one the catalogue uses.
std::optional<Directive> readDirective(const QString &format, qsizetype at, bool &positional)
{
    Directive directive;
    directive.start = at;
    qsizetype i = at + 1;
    const qsizetype n = format.size();
    // Past the end this gives a null character, which matches no case below, so a single '%' at
    // the end is refused.
    auto current = [&]() { return i < n ? format.at(i) : QChar(); };

    if (current() == QLatin1Char('%')) {
        directive.length = 2;
        return directive;
    }

    positional = false;
    if (current() >= QLatin1Char('1') && current() <= QLatin1Char('9')) {
        qsizetype j = i;
        int position = 0;
        // Stopping once the value reaches 1000 keeps it at 9999 or less, so a long run of digits
        // can neither overflow the int nor make parse() allocate a huge table.
        while (j < n && format.at(j).isDigit() && format.at(j).unicode() < 128 && position < 1000) {
            position = position * 10 + (format.at(j).unicode() - '0');
            ++j;
        }
        positional = true;
        directive.argument = position - 1;
        // "%1" without a kind, as the share program's texts write it: the argument at that place, a whole number.
        if (j >= n || format.at(j) != QLatin1Char('$')) {
            directive.kind = 'd';
            directive.length = j - at;
            return directive;
        }
        // For "%2$@" the argument is now 1 and reading goes on at the '@'.
        i = j + 1;
    }

    if (current() == QLatin1Char('@')) {
        directive.kind = '@';
        ++i;
    } else if (current() == QLatin1Char('.') || current() == QLatin1Char('f')) {
        if (current() == QLatin1Char('.')) {
            ++i;
            if (!(current() >= QLatin1Char('0') && current() <= QLatin1Char('9')))
                return std::nullopt;
            directive.precision = current().unicode() - '0';
            ++i;
            // At most two digits are read: "%.12f" gives 12, while a third digit fails the check
            // for 'f'.
            if (current() >= QLatin1Char('0') && current() <= QLatin1Char('9')) {
                directive.precision = directive.precision * 10 + (current().unicode() - '0');
                ++i;
            }
        }
        if (current() != QLatin1Char('f'))
            return std::nullopt;
        directive.kind = 'f';
        ++i;
    } else {
        int longs = 0;
        // Accepts "%d", "%ld" and "%lld" alike; a third 'l' is refused.
        while (current() == QLatin1Char('l') && longs < 2) {
            ++longs;
            ++i;
        }
        if (current() != QLatin1Char('d') && current() != QLatin1Char('i'))
            return std::nullopt;
        directive.kind = 'd';
        ++i;
    }
    directive.length = i - at;
    return directive;
}

struct Parsed {
    std::vector<Directive> directives;
    // One kind per argument, in argument order rather than text order: "%2$@ of %1$lld" gives
    // "d@".
    QString signature;
};

// Fails as a whole on the first placeholder it cannot read, so a bare percent sign, as in "50%
// off", must be written "%%".
std::optional<Parsed> parse(const QString &format)
{
    Parsed parsed;
    bool sawPositional = false;
    bool sawSequential = false;
    int nextSequential = 0;
    std::vector<char> kinds;

    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format.at(i) != QLatin1Char('%'))
            continue;
        bool positional = false;
        auto directive = readDirective(format, i, positional);
        if (!directive)
            return std::nullopt;
        // "%%" is recorded as a directive but uses up no argument number.
        if (directive->kind != 0) {
            if (positional) {
                sawPositional = true;
            } else {
                sawSequential = true;
                directive->argument = nextSequential++;
            }
            // Numbered and unnumbered placeholders cannot be mixed, since the running count would
            // clash with the written places.
            if (sawPositional && sawSequential)
                return std::nullopt;
            const auto index = std::size_t(directive->argument);
            if (kinds.size() <= index)
                kinds.resize(index + 1, 0);
            // An argument may appear more than once, but only with the same kind.
            if (kinds[index] != 0 && kinds[index] != directive->kind)
                return std::nullopt;
            kinds[index] = directive->kind;
        }
        parsed.directives.push_back(*directive);
        // Less one because the loop adds one itself. Skipping the span also keeps the second sign
        // of "%%" from starting a new directive.
        i += directive->length - 1;
    }
    for (char kind : kinds) {
        // A gap, such as "%2$@" without a first argument, leaves no kind to check against.
        if (kind == 0)
            return std::nullopt;
        parsed.signature.append(QLatin1Char(kind));
    }
    return parsed;
}

std::optional<Qt::LayoutDirection> strongDirection(char32_t c)
{
    switch (QChar::direction(c)) {
    case QChar::DirL:
        return Qt::LeftToRight;
    case QChar::DirR:
    case QChar::DirAL:
        return Qt::RightToLeft;
    // Digits, spaces and punctuation have no strong direction of their own and decide nothing.
    default:
        return std::nullopt;
    }
}

// The direction of the first letter of the format's own words, outside its directives.
std::optional<Qt::LayoutDirection> ownDirection(const QString &format, const std::vector<Directive> &directives)
{
    qsizetype from = 0;
    for (const Directive &directive : directives) {
        // Only the text before the directive is examined; the letters in "%lld" would otherwise
        // count as left-to-right words.
        if (auto direction = firstStrongDirection(QStringView(format).mid(from, directive.start - from)))
            return direction;
        from = directive.start + directive.length;
    }
    return firstStrongDirection(QStringView(format).mid(from));
}

} // namespace

std::optional<Qt::LayoutDirection> firstStrongDirection(QStringView text)
{
    // Whole code points are needed here, as a letter outside the basic plane takes two QChars.
    for (char32_t c : text.toUcs4()) {
        if (auto direction = strongDirection(c))
            return direction;
    }
    return std::nullopt;
}

QString isolated(const QString &text, Qt::LayoutDirection around)
{
    // One opposing letter anywhere is enough, even if the text starts in the surrounding
    // direction. Text without such a letter, a number for instance, comes back unchanged.
    for (char32_t c : text.toUcs4()) {
        if (auto direction = strongDirection(c); direction && *direction != around)
            return QChar(0x2068) + text + QChar(0x2069);
    }
    return text;
}

char FormatArgument::kind() const
{
    // The cases follow the order of the alternatives in value, so the two have to change together.
    switch (value.index()) {
    case 0:
        return '@';
    case 1:
        return 'd';
    default:
        return 'f';
    }
}

std::optional<QString> formatSignature(const QString &format)
{
    auto parsed = parse(format);
    if (!parsed)
        return std::nullopt;
    return parsed->signature;
}

// Gives no value if the format is malformed or the arguments differ from its signature in number,
// order or kind. No conversion is made: a whole number does not fit "%f".
std::optional<QString> fillFormat(const QString &format, const std::vector<FormatArgument> &arguments,
                                  const QLocale &locale)
{
    auto parsed = parse(format);
    if (!parsed || parsed->signature.size() != qsizetype(arguments.size()))
        return std::nullopt;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (parsed->signature.at(qsizetype(i)) != QLatin1Char(arguments[i].kind()))
            return std::nullopt;
    }

    QLocale numbers = locale;
    // Leaves out thousands separators, so 1234 does not become "1,234" in an English locale; other
    // options of the locale are kept.
    numbers.setNumberOptions(numbers.numberOptions() | QLocale::OmitGroupSeparator);

    // A text written the other way than the format's own words (a name in Arabic script in an English sentence) is
    // set apart with a first-strong isolate: at the start of the line it would otherwise turn the whole line around.
    const std::optional<Qt::LayoutDirection> direction = ownDirection(format, parsed->directives);

    QString result;
    result.reserve(format.size() + 16);
    // End of the part of the format already handled; each round copies the plain text from here up
    // to the next directive.
    qsizetype copied = 0;
    for (const Directive &directive : parsed->directives) {
        result.append(QStringView(format).mid(copied, directive.start - copied));
        copied = directive.start + directive.length;
        if (directive.argument < 0) {
            result.append(QLatin1Char('%'));
            continue;
        }
        const FormatArgument &argument = arguments[std::size_t(directive.argument)];
        // If the format has no letters of its own there is no direction to protect, and the text
        // goes in unwrapped.
        if (const auto *text = std::get_if<QString>(&argument.value))
            result.append(direction ? isolated(*text, *direction) : *text);
        else if (const auto *whole = std::get_if<qint64>(&argument.value))
            result.append(numbers.toString(*whole));
        else
            result.append(numbers.toString(std::get<double>(argument.value), 'f', directive.precision));
    }
    result.append(QStringView(format).mid(copied));
    return result;
}

} // namespace LocalizedString
