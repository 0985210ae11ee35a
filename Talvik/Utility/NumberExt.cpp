/*
 * Turns optional values and texts into numbers, and does decimal rounding on digit strings instead
 * of binary fractions. A DecimalNumber comes from a float's shortest text, and its constructor
 * normalizes it, so each value has one representation. Rounding, printing and comparing all rely
 * on that form. Input that cannot be read gives an empty optional, not a zero.
 */
#include "Talvik/Utility/NumberExt.h"

#include <algorithm>
#include <charconv>
#include <cmath>

std::optional<QVariant> NumberExt::number(std::optional<qint64> value)
{
    return value ? std::optional<QVariant>(QVariant::fromValue(*value)) : std::nullopt;
}

std::optional<QVariant> NumberExt::number(std::optional<bool> value)
{
    return value ? std::optional<QVariant>(QVariant::fromValue(*value)) : std::nullopt;
}

std::optional<qint64> NumberExt::integer(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    // The sign is set aside for the digit check only; the conversion below still needs a minus.
    const QStringView digits =
        text.startsWith(u'+') || text.startsWith(u'-') ? QStringView(text).mid(1) : QStringView(text);
    // The emptiness test matters because all_of holds for an empty range, so a lone "-" would
    // pass. Comparing with '0' to '9' also keeps out blanks and the digits of other scripts.
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    bool ok = false;
    // The minus stays in the parsed text so that the lowest 64-bit value, whose magnitude alone
    // would overflow, still converts. A number out of range clears ok.
    const qint64 number = (text.startsWith(u'+') ? digits : QStringView(text)).toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

DecimalNumber::DecimalNumber(bool negative, QByteArray digits, int exponent)
    : negative(negative)
    , digits(std::move(digits))
    , exponent(exponent)
{
    normalize();
}

void DecimalNumber::normalize()
{
    // Stops before the last digit, so "000" becomes "0" and not an empty text.
    qsizetype leading = 0;
    while (leading < digits.size() - 1 && digits.at(leading) == '0')
        ++leading;
    digits.remove(0, leading);
    // Zero has a single form without sign or exponent, so -0 equals 0 and prints without a minus.
    if (digits.isEmpty() || digits == "0") {
        digits = "0";
        exponent = 0;
        negative = false;
        return;
    }
    // Moves trailing zeros into the exponent: "2300" with -3 becomes "23" with -1, both 2.3. The
    // comparison of members in operator== depends on this.
    while (digits.size() > 1 && digits.endsWith('0')) {
        digits.chop(1);
        ++exponent;
    }
}

std::optional<DecimalNumber> DecimalNumber::from(std::optional<float> value)
{
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    char buffer[64];
    // Without a precision argument, to_chars writes the fewest digits that read back as the same
    // float.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, *value, std::chars_format::scientific);
    const QByteArray text(buffer, written.ptr - buffer); // "-2.345e+00"
    const qsizetype e = text.indexOf('e');
    QByteArray mantissa = text.left(e);
    const bool negative = mantissa.startsWith('-');
    if (negative)
        mantissa.remove(0, 1);
    const qsizetype point = mantissa.indexOf('.');
    int fraction = 0;
    if (point >= 0) {
        fraction = static_cast<int>(mantissa.size() - point - 1);
        mantissa.remove(point, 1);
    }
    // Removing the point is made up for in the exponent: "-2.345e+00" gives the digits 2345 and 0
    // - 3 = -3.
    return DecimalNumber(negative, mantissa, text.mid(e + 1).toInt() - fraction);
}

std::optional<DecimalNumber> DecimalNumber::from(const QString &text)
{
    // Qt's conversion ignores blanks around a number, so they are refused here first.
    if (text != text.trimmed())
        return std::nullopt;
    bool ok = false;
    const float parsed = text.toFloat(&ok);
    if (!ok || !std::isfinite(parsed))
        return std::nullopt;
    // Going through the float limits the precision: "0.123456789" is kept as 0.12345679.
    return from(std::optional<float>(parsed));
}

DecimalNumber DecimalNumber::round(int scale) const
{
    const int target = -scale;
    if (exponent >= target)
        return *this;
    // For 2.345 at scale 2, the digits 2345 with exponent -3 and target -2 drop one digit; the
    // dropped 5 raises 234 to 235, which is 2.35.
    const qsizetype dropped = target - exponent;
    QByteArray padded = digits;
    // Leading zeros make sure that at least one digit is kept. 0.005 at scale 2 becomes "05",
    // keeps "0" and rounds up to 0.01.
    if (padded.size() <= dropped)
        padded.prepend(QByteArray(dropped - padded.size() + 1, '0'));
    QByteArray kept = padded.left(padded.size() - dropped);
    if (padded.at(kept.size()) >= '5') {
        qsizetype i = kept.size() - 1;
        // Carries through trailing nines. 9.99 at scale 1 keeps "99", turns it into "00" and gains
        // a leading 1, which gives 10.
        while (i >= 0 && kept.at(i) == '9')
            kept[i--] = '0';
        if (i < 0)
            kept.prepend('1');
        else
            kept[i] = static_cast<char>(kept.at(i) + 1);
    }
    return DecimalNumber(negative, kept, target);
}

QString DecimalNumber::toString() const
{
    QString text = QString::fromLatin1(digits);
    if (exponent >= 0) {
        if (digits != "0")
            text.append(QString(exponent, u'0'));
    } else {
        const qsizetype fraction = -exponent;
        // Pads so that a digit stands before the point: "5" with exponent -3 becomes "0005" and
        // then "0.005".
        if (text.size() <= fraction)
            text.prepend(QString(fraction - text.size() + 1, u'0'));
        text.insert(text.size() - fraction, u'.');
    }
    return negative ? QLatin1Char('-') + text : text;
}

double DecimalNumber::toDouble() const
{
    // Parsing the decimal text gives the double nearest to the written value, so 2.345f yields
    // 2.345 and not the float's widened binary value.
    return toString().toDouble();
}

bool operator==(const DecimalNumber &a, const DecimalNumber &b)
{
    return a.negative == b.negative && a.digits == b.digits && a.exponent == b.exponent;
}
