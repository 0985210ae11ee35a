/*
 * Checks each target against the table's current section and row counts before scrolling; the
 * first-row and last-row helpers finish in scrollTo, whose row check covers an empty section.
 */
#include "Talvik/App/Table/UITableViewExt.h"

namespace UITableViewExt {

void scrollToTop(UITableView &table, bool animated)
{
    // The section count is tested first, so rows are asked for only when section 0 exists.
    if (table.numberOfSections() > 0 && table.numberOfRows(0) > 0)
        table.scrollToRow({0, 0}, Position::bottom, animated);
}

void scrollToFirstRow(UITableView &table, int inSection, Position at, bool animated)
{
    if (inSection >= 0 && inSection < table.numberOfSections())
        scrollTo(table, {inSection, 0}, at, animated);
}

void scrollTo(UITableView &table, const IndexPath &indexPath, Position at, bool animated)
{
    if (indexPath.section >= 0 && indexPath.section < table.numberOfSections() && indexPath.row >= 0
        && indexPath.row < table.numberOfRows(indexPath.section))
        table.scrollToRow(indexPath, at, animated);
}

void scrollToLastRow(UITableView &table, int inSection, Position at, bool animated)
{
    // Five rows give row 4.
    if (inSection >= 0 && inSection < table.numberOfSections() && table.numberOfRows(inSection) >= 2)
        scrollTo(table, {inSection, table.numberOfRows(inSection) - 1}, at, animated);
}

} // namespace UITableViewExt
