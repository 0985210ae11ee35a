#pragma once

#include "Platform/UI/IndexPath.h"
#include "Platform/UI/UITableView.h"

// Scrolling a table to rows that may not exist: a missing row or section does nothing.
namespace UITableViewExt {

using Position = UITableView::ScrollPosition;

// Row 0 of section 0, brought in with the bottom position.
void scrollToTop(UITableView &table, bool animated);
void scrollToFirstRow(UITableView &table, int inSection = 0, Position at = Position::top, bool animated = true);
void scrollTo(UITableView &table, const IndexPath &indexPath, Position at, bool animated = true);
// Only a section of two rows or more is scrolled.
void scrollToLastRow(UITableView &table, int inSection = 0, Position at = Position::bottom, bool animated = true);

} // namespace UITableViewExt
