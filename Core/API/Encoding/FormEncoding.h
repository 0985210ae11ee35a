#pragma once

#include "Platform/Network/TargetType.h"

// The body encoding of every backend call: application/x-www-form-urlencoded as the WHATWG URL Standard writes
// it. Absent optionals (an invalid QVariant) are dropped; a "+" in a value goes out as %2B, so it arrives as "+".
class FormEncoding : public Platform::ParameterEncoding {
public:
    Platform::Result<Platform::URLRequest, QString>
    encode(Platform::URLRequest request, const std::optional<Platform::Parameters> &parameters) const override;

    // "name=value&..." of the fields present, in name order; fails for a value that has no text form (a list or a
    // map), naming the field but never its value.
    static Platform::Result<QByteArray, QString> body(const Platform::Parameters &parameters);

    // A text percent-encoded as a form name or value: ASCII letters, digits and *-._ stay, a space is "+",
    // every other UTF-8 byte is %XX.
    static QByteArray percentEncode(const QString &text);

    // The text form of a parameter value: booleans as 1 and 0, numbers in their shortest decimal form.
    static std::optional<QString> text(const QVariant &value);
};

// Form parameters from optional values: an absent one becomes an invalid QVariant, which the encoding drops.
template <typename T>
QVariant optionalParameter(const std::optional<T> &value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}
