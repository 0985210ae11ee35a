#pragma once

#include <QString>
#include <QStringList>

#include <algorithm>
#include <ranges>
#include <vector>

namespace SequenceExt {

// The first n elements in order; fewer when the sequence is shorter, none for n of 0 or less.
template <std::ranges::input_range S>
std::vector<std::ranges::range_value_t<S>> first(const S &sequence, qsizetype n)
{
    std::vector<std::ranges::range_value_t<S>> result;
    if (n <= 0)
        return result;
    for (const auto &element : sequence) {
        result.push_back(element);
        if (static_cast<qsizetype>(result.size()) == n)
            break;
    }
    return result;
}

// The elements in their first-seen order with later repeats dropped.
template <std::ranges::input_range S>
std::vector<std::ranges::range_value_t<S>> deduplicated(const S &sequence)
{
    std::vector<std::ranges::range_value_t<S>> result;
    for (const auto &element : sequence) {
        if (std::find(result.begin(), result.end(), element) == result.end())
            result.push_back(element);
    }
    return result;
}

// Reads n consecutive zero-terminated UTF-8 strings starting at the pointer. The caller guarantees the memory
// holds them.
QStringList from(const char *pointer, int n);

} // namespace SequenceExt

namespace StrideableExt {

// Moves the value one step forward.
template <typename T>
void advance(T &value)
{
    value += 1;
}

} // namespace StrideableExt

namespace PointerExt {

// The same address as an untyped read-only pointer.
template <typename T>
const void *raw(const T *pointer)
{
    return pointer;
}

// The same address as a writable pointer.
template <typename T>
T *mutableFrom(const T *pointer)
{
    return const_cast<T *>(pointer);
}

// The same address seen as a pointer to another element type; the data is not converted.
template <typename U, typename T>
const U *reinterpret(const T *pointer)
{
    return reinterpret_cast<const U *>(pointer);
}

// Steps forward from the pointer to the first element equal to the value. The caller guarantees the value occurs.
template <typename T>
const T *advanceTo(const T *pointer, const T &value)
{
    while (!(*pointer == value))
        ++pointer;
    return pointer;
}

} // namespace PointerExt
