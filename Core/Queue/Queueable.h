#pragma once

#include "Platform/Foundation/Dispatch.h"

#include <algorithm>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <type_traits>

using DispatchTime = Platform::DispatchTime;
using DispatchQoS = Platform::DispatchQoS;

// A block handed to a queue type; an empty one is allowed everywhere.
using QueueBlock = std::function<void()>;

namespace QueueDetail {

template <typename T>
struct AsOptional {
    using type = std::optional<T>;
};
template <typename T>
struct AsOptional<std::optional<T>> {
    using type = std::optional<T>;
};

template <typename T>
struct IsStdFunction : std::false_type {
};
template <typename R, typename... A>
struct IsStdFunction<std::function<R(A...)>> : std::true_type {
};

// Delays far beyond any caller's would overflow the clock; they are held to about a century.
inline std::int64_t clampedMilliseconds(std::int64_t milliseconds)
{
    constexpr std::int64_t limit = 100LL * 365 * 24 * 3600 * 1000;
    return std::clamp(milliseconds, -limit, limit);
}

inline std::int64_t truncatedMilliseconds(double milliseconds)
{
    if (std::isnan(milliseconds))
        return 0;
    constexpr double limit = 100.0 * 365 * 24 * 3600 * 1000;
    return static_cast<std::int64_t>(std::trunc(std::clamp(milliseconds, -limit, limit)));
}

} // namespace QueueDetail

// A queue type: a type with only static members that adopts this with itself as Self and provides
//     static void sync(QueueBlock block);
//     static void async(QueueBlock block);
// Code that lets its caller choose where work runs takes such a type as a template argument.
template <typename Self>
struct Queueable {
    // Runs the block through Self::sync and returns what it returned; nothing without a block.
    template <typename T>
    static std::optional<T> result(std::function<std::optional<T>()> block = {})
    {
        std::optional<T> slot;
        Self::sync([&] {
            if (block)
                slot = block();
        });
        return slot;
    }

    template <typename F>
    requires(std::invocable<F &> && !QueueDetail::IsStdFunction<std::remove_cvref_t<F>>::value) static auto result(
        F &&block)
    {
        typename QueueDetail::AsOptional<std::invoke_result_t<F &>>::type slot;
        Self::sync([&] { slot = block(); });
        return slot;
    }
};

template <typename T>
concept QueueableType = requires(QueueBlock block)
{
    T::sync(block);
    T::async(block);
};

// The delayed forms shared by every queue type. Self provides asyncDelayed(std::chrono::milliseconds, QueueBlock),
// and a queue that also takes deadlines on the system's steady clock asyncAt(DispatchTime, QueueBlock).
template <typename Self>
struct DelayedQueueable {
    // No deadline means now.
    static void asyncAfter(std::optional<DispatchTime> deadline, QueueBlock block)
    {
        Self::asyncAt(deadline.value_or(std::chrono::steady_clock::now()), std::move(block));
    }

    // A whole number of milliseconds from now; none means 0. A negative delay runs as soon as possible.
    static void asyncAfter(std::optional<std::int64_t> milliseconds, QueueBlock block)
    {
        Self::asyncDelayed(std::chrono::milliseconds(QueueDetail::clampedMilliseconds(milliseconds.value_or(0))),
                           std::move(block));
    }

    // Milliseconds with the fraction cut off toward zero (1.9 waits 1 ms); none means 0.
    static void asyncAfter(std::optional<double> milliseconds, QueueBlock block)
    {
        asyncAfter(std::optional<std::int64_t>(QueueDetail::truncatedMilliseconds(milliseconds.value_or(0.0))),
                   std::move(block));
    }

    template <std::integral I>
    static void asyncAfter(I milliseconds, QueueBlock block)
    {
        asyncAfter(std::optional<std::int64_t>(static_cast<std::int64_t>(milliseconds)), std::move(block));
    }

    template <std::floating_point D>
    static void asyncAfter(D milliseconds, QueueBlock block)
    {
        asyncAfter(std::optional<double>(static_cast<double>(milliseconds)), std::move(block));
    }

    static void asyncAfter(DispatchTime deadline, QueueBlock block) { Self::asyncAt(deadline, std::move(block)); }
};
