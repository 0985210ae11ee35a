#pragma once

#include "Core/API/Coding/JSONCoding.h"

#include <QDateTime>
#include <QList>

#include <optional>

// The date cursors of one paged list, in the order received. Only the last two count: the list asks for an older
// page while they differ, so a server that repeats its cursor ends paging.
class Paging {
public:
    // The list's starting cursor; none starts from now.
    explicit Paging(const std::optional<QDateTime> &date);
    virtual ~Paging() = default;

    std::optional<QDateTime> last() const;
    bool willLoadMore() const;
    // An absent cursor is ignored.
    void append(const std::optional<QDateTime> &date);

private:
    QList<QDateTime> pages;
};

struct PagingNext {
    std::optional<QDateTime> before;
    static PagingNext decode(const Decoder &decoder);
};

// The paging block of list replies; `limit` and `order` are required but not read.
struct PagingItem {
    PagingNext next;
    qint64 limit = 0;
    QString order;
    static PagingItem decode(const Decoder &decoder);
};
