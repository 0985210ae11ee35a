/*
 * Shows a scrolling grid with cell widgets only for the items in view. reloadData() takes the
 * counts from the data source, computeLayout() turns them into section geometry, and
 * layoutVisibleContent() compares the items in view with the cells already shown. Cells that leave
 * go to a pool under their identifier, where dequeueReusableCell() looks before making a new one.
 * Item rectangles come from the stored sections, so the layout has to be computed before cells are
 * placed.
 */
#include "Platform/UI/UICollectionView.h"

#include "Platform/UI/UIProgrammingError.h"

#include <QMouseEvent>
#include <QVBoxLayout>

#include <set>

UICollectionViewCell::UICollectionViewCell(QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    content = new QWidget(this);
    column->addWidget(content);
}

void UICollectionViewCell::setSelected(bool value)
{
    selected = value;
    update();
}

void UICollectionViewCell::prepareForReuse()
{
    setSelected(false);
}

void UICollectionViewCell::mouseReleaseEvent(QMouseEvent *event)
{
    // The cell sits in the grid's content view, so the grid is found by climbing the parents. A
    // release outside the cell selects nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        for (QWidget *p = parentWidget(); p; p = p->parentWidget())
            if (auto *grid = qobject_cast<UICollectionView *>(p)) {
                grid->cellTapped(this);
                break;
            }
    event->accept();
}

UICollectionView::UICollectionView(QWidget *parent)
    : UIScrollView(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void UICollectionView::registerCell(const QString &identifier, std::function<UICollectionViewCell *()> factory)
{
    factories.insert(identifier, std::move(factory));
}

// Takes the cell last put in the pool, or makes one with the registered factory. A cell leaves the
// pool here and returns only through recycle(), so the data source should hand it back from
// cellForItemAt().
UICollectionViewCell *UICollectionView::dequeueReusableCell(const QString &identifier, const IndexPath &)
{
    auto &spare = pool[identifier];
    if (!spare.empty()) {
        UICollectionViewCell *cell = spare.back();
        spare.pop_back();
        cell->prepareForReuse();
        return cell;
    }
    auto factory = factories.find(identifier);
    if (factory == factories.end()) {
        uiProgrammingError(
            QStringLiteral("could not dequeue a view of kind: UICollectionElementKindCell with identifier %1")
                .arg(identifier));
        return nullptr;
    }
    UICollectionViewCell *cell = (*factory)();
    cell->setReuseIdentifier(identifier);
    cell->setParent(contentView());
    // Stays hidden until layoutVisibleContent() has placed it; a pooled cell was hidden by
    // recycle().
    cell->hide();
    ++created;
    return cell;
}

int UICollectionView::numberOfItems(int section) const
{
    return section >= 0 && size_t(section) < sections.size() ? sections[size_t(section)].count : 0;
}

void UICollectionView::computeLayout()
{
    const int width = viewport()->width();
    int y = 0;
    for (size_t s = 0; s < sections.size(); ++s) {
        Section &section = sections[s];
        // The delegate is asked about item 0, so an empty section is not asked about and takes the
        // default size.
        std::optional<QSize> asked =
            gridDelegate && section.count > 0 ? gridDelegate->sizeForItemAt(*this, {int(s), 0}) : std::nullopt;
        section.size = asked.value_or(item);
        const int available = width - inset.left() - inset.right();
        // One gap is added to the width because a row has one gap fewer than items. With 320
        // available, items 50 wide and a gap of 10, 330 / 60 gives 5 columns; the 70 left over
        // make 4 gaps of 17. An item wider than the row still gets one column.
        section.columns = qMax(1, (available + interitem) / qMax(1, section.size.width() + interitem));
        section.spacing =
            section.columns > 1 ? (available - section.columns * section.size.width()) / (section.columns - 1) : 0;
        // Rounds up: 12 items in 5 columns take 3 rows. An empty section has 0 rows and keeps only
        // its insets as height.
        const int rows = (section.count + section.columns - 1) / section.columns;
        section.top = y;
        section.height = inset.top() + inset.bottom() + rows * section.size.height() + qMax(0, rows - 1) * line;
        y += section.height;
    }
    setContentSize(QSize(width, y));
}

// With 5 columns, 50 by 50 items, gaps of 17 and a line spacing of 10, item 7 is in row 1, column
// 2: 134 across and 60 down from the inset corner. An unknown path gives a null rectangle.
QRect UICollectionView::rectForItem(const IndexPath &indexPath) const
{
    if (indexPath.section < 0 || size_t(indexPath.section) >= sections.size())
        return {};
    const Section &section = sections[size_t(indexPath.section)];
    if (indexPath.item() < 0 || indexPath.item() >= section.count)
        return {};
    const int row = indexPath.item() / section.columns;
    const int column = indexPath.item() % section.columns;
    return QRect(inset.left() + column * (section.size.width() + section.spacing),
                 section.top + inset.top() + row * (section.size.height() + line), section.size.width(),
                 section.size.height());
}

void UICollectionView::recycle(const IndexPath &indexPath)
{
    auto found = visible.find(indexPath);
    if (found == visible.end())
        return;
    UICollectionViewCell *cell = found->second;
    // Out of the visible map before the delegate hears of it, so cellForItem() no longer finds the
    // cell then.
    visible.erase(found);
    cell->hide();
    pool[cell->reuseIdentifier()].push_back(cell);
    if (gridDelegate)
        gridDelegate->didEndDisplayingCell(*this, *cell, indexPath);
}

void UICollectionView::reloadData()
{
    // Set first, or layoutVisibleContent() below would call back here without end.
    loaded = true;
    // Walks a copy, since recycle() erases from the map. Every shown cell goes back, so the data
    // source fills each one in view afresh.
    for (const auto &entry : std::map<IndexPath, UICollectionViewCell *>(visible))
        recycle(entry.first);
    sections.clear();
    const int count = dataSource ? dataSource->numberOfSections(*this) : 0;
    for (int s = 0; s < count; ++s) {
        Section section;
        section.count = qMax(0, dataSource->numberOfItemsInSection(*this, s));
        sections.push_back(section);
    }
    computeLayout();
    layoutVisibleContent();
}

void UICollectionView::layoutVisibleContent()
{
    // The data source and delegate are called during a pass and may cause another; the flag keeps
    // passes from nesting.
    if (laying || !dataSource)
        return;
    if (!loaded) {
        reloadData();
        return;
    }
    laying = true;
    const int top = int(contentOffset().y());
    const int bottom = top + viewport()->height();
    std::set<IndexPath> wanted;
    for (size_t s = 0; s < sections.size(); ++s) {
        const Section &section = sections[s];
        if (section.top + section.height < top || section.top > bottom)
            continue;
        const int rowHeight = section.size.height() + line;
        // Skips the rows above the view: at offset 130 with rows 60 apart, the search starts at
        // row 2. A section that begins below the top would give a negative row, hence the 0.
        const int firstRow = qMax(0, (top - section.top - inset.top()) / qMax(1, rowHeight));
        for (int i = firstRow * section.columns; i < section.count; ++i) {
            const QRect rect = rectForItem({int(s), i});
            // Items run downwards row by row, so once one starts below the view the rest of the
            // section does too.
            if (rect.top() >= bottom)
                break;
            if (rect.bottom() >= top)
                wanted.insert({int(s), i});
        }
    }
    // Recycling comes before fetching, so cells that just left can serve the items arriving in
    // this pass.
    for (const auto &entry : std::map<IndexPath, UICollectionViewCell *>(visible))
        if (!wanted.count(entry.first))
            recycle(entry.first);
    for (const IndexPath &path : wanted) {
        UICollectionViewCell *cell = cellForItem(path);
        const bool arrived = !cell;
        if (arrived) {
            cell = dataSource->cellForItemAt(*this, path);
            // An item left without a cell is asked for again on the next pass.
            if (!cell)
                continue;
            if (cell->parentWidget() != contentView())
                cell->setParent(contentView());
            visible[path] = cell;
        }
        // Cells already shown are placed again too, as a resize may have changed the columns. A
        // new one has its final size before willDisplayCell() and is shown after it.
        cell->setGeometry(rectForItem(path));
        if (arrived) {
            if (gridDelegate)
                gridDelegate->willDisplayCell(*this, *cell, path);
            cell->show();
        }
    }
    laying = false;
}

void UICollectionView::resizeEvent(QResizeEvent *event)
{
    UIScrollView::resizeEvent(event);
    // The width decides the columns, so the sections are worked out before cells are placed by
    // them.
    computeLayout();
    layoutVisibleContent();
}

std::vector<UICollectionViewCell *> UICollectionView::visibleCells() const
{
    std::vector<UICollectionViewCell *> cells;
    for (const auto &entry : visible)
        cells.push_back(entry.second);
    return cells;
}

UICollectionViewCell *UICollectionView::cellForItem(const IndexPath &indexPath) const
{
    auto found = visible.find(indexPath);
    return found == visible.end() ? nullptr : found->second;
}

void UICollectionView::scrollToItem(const IndexPath &indexPath, bool animated)
{
    const QRect rect = rectForItem(indexPath);
    if (rect.isNull())
        return;
    // Leaves one line spacing above the item, within the scroll limits: an item at 60 with a
    // spacing of 10 scrolls to 50.
    const double y = qBound(double(-contentInset().top()), double(rect.top() - line), maximumContentOffset().y());
    setContentOffset(QPointF(contentOffset().x(), y), animated);
}

// Cells do not know their index path, so it is looked up by pointer. A cell no longer in the
// visible map selects nothing.
void UICollectionView::cellTapped(UICollectionViewCell *cell)
{
    for (const auto &[path, shown] : visible)
        if (shown == cell) {
            if (gridDelegate)
                gridDelegate->didSelectItemAt(*this, path);
            return;
        }
}
