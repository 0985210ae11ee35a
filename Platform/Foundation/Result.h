#pragma once

#include <type_traits>
#include <utility>
#include <variant>

namespace Platform {

// A value or the error that stopped it from being made. Functions that can fail return one of these instead of
// throwing; no exception crosses a subsystem boundary.
template <typename T, typename E>
class Result {
public:
    static Result success(T value) { return Result(std::in_place_index<0>, std::move(value)); }
    static Result failure(E error) { return Result(std::in_place_index<1>, std::move(error)); }

    bool isSuccess() const { return storage.index() == 0; }
    bool isFailure() const { return storage.index() == 1; }
    explicit operator bool() const { return isSuccess(); }

    const T &value() const & { return std::get<0>(storage); }
    T &value() & { return std::get<0>(storage); }
    T &&value() && { return std::get<0>(std::move(storage)); }

    const E &error() const & { return std::get<1>(storage); }
    E &error() & { return std::get<1>(storage); }
    E &&error() && { return std::get<1>(std::move(storage)); }

    const T *valueIfPresent() const { return std::get_if<0>(&storage); }
    const E *errorIfPresent() const { return std::get_if<1>(&storage); }

    template <typename U>
    T valueOr(U &&fallback) const
    {
        return isSuccess() ? value() : static_cast<T>(std::forward<U>(fallback));
    }

    // Transforms the value, keeping the error as it is.
    template <typename F>
    auto map(F &&f) const -> Result<std::invoke_result_t<F, const T &>, E>
    {
        using U = std::invoke_result_t<F, const T &>;
        if (isSuccess())
            return Result<U, E>::success(f(value()));
        return Result<U, E>::failure(error());
    }

    // Transforms the error, keeping the value as it is.
    template <typename F>
    auto mapError(F &&f) const -> Result<T, std::invoke_result_t<F, const E &>>
    {
        using U = std::invoke_result_t<F, const E &>;
        if (isSuccess())
            return Result<T, U>::success(value());
        return Result<T, U>::failure(f(error()));
    }

private:
    template <std::size_t I, typename V>
    Result(std::in_place_index_t<I> index, V &&v)
        : storage(index, std::forward<V>(v))
    {
    }

    std::variant<T, E> storage;
};

// The value of calls that succeed with nothing to return.
struct Unit {
    friend bool operator==(Unit, Unit) { return true; }
};

} // namespace Platform
