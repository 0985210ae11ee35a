#pragma once

#include <cstddef>
#include <iterator>
#include <ranges>

// Where one chunk lies in the base collection. Indices compare by the chunk's start.
template <typename BaseIterator>
struct BatchedCollectionIndex {
    std::ranges::subrange<BaseIterator> range;

    friend bool operator==(const BatchedCollectionIndex &a, const BatchedCollectionIndex &b)
    {
        return a.range.begin() == b.range.begin();
    }
};

// A collection viewed as consecutive chunks of `size` elements; the last chunk holds the remainder. The base must
// outlive the view.
template <std::ranges::forward_range Base>
class BatchedCollection {
public:
    using BaseIterator = std::ranges::iterator_t<const Base>;
    using Slice = std::ranges::subrange<BaseIterator>;
    using Index = BatchedCollectionIndex<BaseIterator>;

    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Slice;
        using difference_type = std::ptrdiff_t;
        using reference = Slice;

        iterator() = default;
        iterator(BaseIterator start, BaseIterator end, std::ptrdiff_t size)
            : index{Slice(start, std::ranges::next(start, size, end))}
            , end(end)
            , size(size)
        {
        }

        Slice operator*() const { return index.range; }
        iterator &operator++()
        {
            const BaseIterator start = index.range.end();
            index.range = Slice(start, std::ranges::next(start, size, end));
            return *this;
        }
        iterator operator++(int)
        {
            iterator old = *this;
            ++*this;
            return old;
        }
        friend bool operator==(const iterator &a, const iterator &b) { return a.index == b.index; }

        Index index;

    private:
        BaseIterator end{};
        std::ptrdiff_t size = 1;
    };

    using Base_type = Base;

    BatchedCollection(const Base &base, std::ptrdiff_t size)
        : base(&base)
        , size(size)
    {
    }

    iterator begin() const { return iterator(std::ranges::begin(*base), std::ranges::end(*base), size); }
    iterator end() const { return iterator(std::ranges::end(*base), std::ranges::end(*base), size); }
    std::ptrdiff_t count() const { return std::ranges::distance(begin(), end()); }

    const Base *base;
    std::ptrdiff_t size;
};

// A batched view that names the collection it cuts; nothing more is asked of it.
template <typename T>
concept BatchedCollectionType = std::ranges::forward_range<T> && requires
{
    typename T::Base_type;
};

template <std::ranges::forward_range Base>
BatchedCollection<Base> batched(const Base &base, std::ptrdiff_t size)
{
    return BatchedCollection<Base>(base, size);
}
