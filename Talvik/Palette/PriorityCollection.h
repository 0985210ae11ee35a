#pragma once

#include <QDebug>
#include <QString>

#include <cstddef>
#include <functional>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

namespace Talvik {

// A binary heap: the children of position i are 2i + 1 and 2i + 2, position 0 is the top. A parent p and a child c
// are swapped when ordered(p, c) holds, so elements that compare equal keep their places and the left child wins
// a tie between children.
template <typename T>
class PriorityCollection {
public:
    using Order = std::function<bool(const T &, const T &)>;

    // Not ascending: the top is the largest element; ascending: the smallest.
    explicit PriorityCollection(bool ascending = false, std::vector<T> startingValues = {})
        : PriorityCollection(ascending ? Order([](const T &a, const T &b) { return a > b; })
                                       : Order([](const T &a, const T &b) { return a < b; }),
                             std::move(startingValues))
    {
    }

    explicit PriorityCollection(Order order, std::vector<T> startingValues = {})
        : ordered(std::move(order))
        , heap(std::move(startingValues))
    {
        for (std::ptrdiff_t i = std::ptrdiff_t(heap.size()) / 2 - 1; i >= 0; --i)
            sink(std::size_t(i));
    }

    void push(T element)
    {
        heap.push_back(std::move(element));
        swim(heap.size() - 1);
    }

    std::optional<T> pop()
    {
        if (heap.empty())
            return std::nullopt;
        if (heap.size() == 1) {
            T top = std::move(heap.back());
            heap.pop_back();
            return top;
        }
        std::swap(heap.front(), heap.back());
        T top = std::move(heap.back());
        heap.pop_back();
        sink(0);
        return top;
    }

    std::optional<T> peek() const
    {
        if (heap.empty())
            return std::nullopt;
        return heap.front();
    }

    void remove(const T &element)
    {
        for (std::size_t i = 0; i < heap.size(); ++i) {
            if (heap[i] == element) {
                std::swap(heap[i], heap.back());
                heap.pop_back();
                if (i < heap.size()) {
                    swim(i);
                    sink(i);
                }
                return;
            }
        }
    }

    void removeAll(const T &element)
    {
        for (;;) {
            const std::size_t before = heap.size();
            remove(element);
            if (heap.size() == before)
                return;
        }
    }

    void clear()
    {
        heap.clear();
        heap.shrink_to_fit();
    }

    bool isEmpty() const { return heap.empty(); }
    std::size_t count() const { return heap.size(); }

    // Positions are in storage order.
    const T &operator[](std::size_t position) const { return heap[position]; }

    // Iterating pops from a copy: the elements come in priority order and the collection stays as it is.
    class Iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T *;
        using reference = const T &;

        Iterator() = default;
        explicit Iterator(PriorityCollection copy)
            : remaining(std::move(copy))
        {
            advance();
        }
        const T &operator*() const { return *current; }
        const T *operator->() const { return &*current; }
        Iterator &operator++()
        {
            advance();
            return *this;
        }
        bool operator==(const Iterator &other) const { return !current && !other.current; }

    private:
        void advance() { current = remaining ? remaining->pop() : std::nullopt; }
        std::optional<PriorityCollection> remaining;
        std::optional<T> current;
    };

    Iterator begin() const { return Iterator(*this); }
    Iterator end() const { return Iterator(); }

    // The heap list in storage order.
    QString description() const
    {
        QString text;
        QDebug(&text).nospace() << heap;
        return text;
    }

private:
    void sink(std::size_t i)
    {
        const std::size_t n = heap.size();
        while (2 * i + 1 < n) {
            std::size_t j = 2 * i + 1;
            if (j < n - 1 && ordered(heap[j], heap[j + 1]))
                ++j;
            if (!ordered(heap[i], heap[j]))
                return;
            std::swap(heap[i], heap[j]);
            i = j;
        }
    }

    void swim(std::size_t i)
    {
        while (i > 0 && ordered(heap[(i - 1) / 2], heap[i])) {
            std::swap(heap[(i - 1) / 2], heap[i]);
            i = (i - 1) / 2;
        }
    }

    Order ordered;
    std::vector<T> heap;
};

} // namespace Talvik
