#pragma once

#include <QLocale>
#include <QString>

#include <concepts>

// A type with a text form for naming things, such as the files of a disk cache.
class StringRepresentable {
public:
    virtual ~StringRepresentable() = default;
    virtual QString string() const = 0;
};

namespace StringRepresentableExt {

// Text is its own form.
inline QString string(const QString &text)
{
    return text;
}

// A number's decimal text; a Boolean reads 1 or 0 as the platform's numbers do.
template <typename N>
requires std::integral<N> || std::floating_point<N> QString string(N number)
{
    if constexpr (std::is_same_v<N, bool>)
        return number ? QStringLiteral("1") : QStringLiteral("0");
    else if constexpr (std::floating_point<N>)
        return QString::number(number, 'g', QLocale::FloatingPointShortest);
    else
        return QString::number(number);
}

inline QString string(const StringRepresentable &value)
{
    return value.string();
}

} // namespace StringRepresentableExt

// What a disk cache accepts as a key.
template <typename T>
concept StringRepresentableKey = requires(const T &value)
{
    {
        StringRepresentableExt::string(value)
        } -> std::convertible_to<QString>;
};
