#pragma once

#include <QList>

// The ids of a list's items, in the list's order.
template <typename Items>
QList<qint64> ids(const Items &items)
{
    QList<qint64> out;
    for (const auto &item : items)
        out << item.id;
    return out;
}
