#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <optional>

namespace NumberExt {

// A number holding the integer or the Boolean; nothing for nothing.
std::optional<QVariant> number(std::optional<qint64> value);
std::optional<QVariant> number(std::optional<bool> value);

// The integer of a text holding a decimal integer (an optional leading sign, then digits only, within the signed
// 64-bit range). Anything else gives nothing.
std::optional<qint64> integer(const QString &text);

} // namespace NumberExt

// A base-10 number: digits and a power of ten, so that decimal fractions round as written.
class DecimalNumber {
public:
    // The decimal of the float as its shortest round-trip text reads (2.345f is 2.345).
    static std::optional<DecimalNumber> from(std::optional<float> value);
    // A text that parses as a finite 32-bit float; anything else gives nothing.
    static std::optional<DecimalNumber> from(const QString &text);

    // Rounded to the given count of digits after the decimal point, a value exactly halfway rounded away from zero.
    DecimalNumber round(int digits) const;

    QString toString() const;
    double toDouble() const;

    friend bool operator==(const DecimalNumber &a, const DecimalNumber &b);

private:
    DecimalNumber(bool negative, QByteArray digits, int exponent);
    void normalize();

    bool negative = false;
    QByteArray digits = "0"; // no leading zeros; "0" for zero
    int exponent = 0;        // the value is digits times ten to this power
};
