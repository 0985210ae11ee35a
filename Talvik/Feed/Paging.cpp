/*
 * Keeps the date cursors that page a list and decodes the paging block of a reply.
 */
#include "Talvik/Feed/Paging.h"
#include "Platform/Foundation/DateFormatEnvironment.h"

Paging::Paging(const std::optional<QDateTime> &date)
    : pages{date.value_or(Platform::DateFormatEnvironment::now())}
{
}

std::optional<QDateTime> Paging::last() const
{
    if (pages.isEmpty())
        return std::nullopt;
    return pages.last();
}

bool Paging::willLoadMore() const
{
    // A lone starting cursor has no pair to compare, so paging goes on. Cursors A, B go on too; A,
    // B, B stop.
    if (pages.size() < 2)
        return true;
    return pages.at(pages.size() - 2) != pages.last();
}

void Paging::append(const std::optional<QDateTime> &date)
{
    // An absent cursor leaves the answer of willLoadMore as it was.
    if (date)
        pages.append(*date);
}

PagingNext PagingNext::decode(const Decoder &decoder)
{
    return {decoder.container().decodeIfPresent<QDateTime>(QStringLiteral("before"))};
}

PagingItem PagingItem::decode(const Decoder &decoder)
{
    const KeyedContainer c = decoder.container();
    return {c.decode<PagingNext>(QStringLiteral("next")), c.decode<qint64>(QStringLiteral("limit")),
            c.decode<QString>(QStringLiteral("order"))};
}
