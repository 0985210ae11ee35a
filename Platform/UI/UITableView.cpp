#include "Platform/UI/UITableView.h"

#include "Platform/UI/UIProgrammingError.h"
#include "Platform/UI/UIView.h"

#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <functional>
#include <set>
#include <utility>

namespace {

// Tells when a view of the table (its header or footer) asks to be laid out again because what it shows changed
// (a greeting with a shorter name): the rows then move up or down to its new height instead of leaving a gap or
// running under it. It goes with the view.
class SizeWatcher : public QObject {
public:
    SizeWatcher(QWidget *view, std::function<void()> changed)
        : QObject(view)
        , changed(std::move(changed))
    {
        setObjectName(name);
        view->installEventFilter(this);
    }

    static inline const QString name = QStringLiteral("UITableViewSizeWatcher");

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent() && event->type() == QEvent::LayoutRequest)
            changed();
        return false;
    }

private:
    std::function<void()> changed;
};

void watchSize(QWidget *view, std::function<void()> changed)
{
    // A view set again keeps the one watcher it has.
    delete view->findChild<QObject *>(SizeWatcher::name, Qt::FindDirectChildrenOnly);
    new SizeWatcher(view, std::move(changed));
}

// The rows of `section` among `paths`, in order, each once.
std::vector<int> rowsIn(const std::vector<IndexPath> &paths, int section)
{
    std::vector<int> rows;
    for (const IndexPath &path : paths)
        if (path.section == section)
            rows.push_back(path.row);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

// Where a row stands among the rows that are not `skipped`; none for a skipped row.
std::optional<int> rankAmong(int row, const std::vector<int> &skipped)
{
    int before = 0;
    for (const int skip : skipped) {
        if (skip == row)
            return std::nullopt;
        if (skip < row)
            ++before;
    }
    return row - before;
}

// The row that stands `rank`-th among the rows that are not `skipped`.
int rowRanked(int rank, const std::vector<int> &skipped)
{
    int row = rank;
    for (const int skip : skipped) {
        if (skip > row)
            break;
        ++row;
    }
    return row;
}

} // namespace

UITableView::UITableView(Style style, QWidget *parent)
    : UIScrollView(parent)
    , tableStyle(style)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (style == Style::grouped)
        headerHeight = automaticDimension;
}

UITableView::~UITableView() = default;

int UITableView::numberOfRows(int section) const
{
    return section >= 0 && size_t(section) < sections.size() ? int(sections[size_t(section)].rowHeights.size()) : 0;
}

void UITableView::registerCell(const QString &identifier, std::function<UITableViewCell *()> factory)
{
    factories.insert(identifier, std::move(factory));
}

UITableViewCell *UITableView::dequeueReusableCell(const QString &identifier, const IndexPath &indexPath)
{
    auto &spare = pool[identifier];
    if (!spare.empty()) {
        // The cell that showed this row last, when it is spare (a reload, a row scrolled back into view): its
        // pictures are the row's own and stay as they are.
        auto taken = spare.end() - 1;
        const QString identity = identityAt(indexPath);
        if (!identity.isEmpty()) {
            const auto same = std::find_if(spare.begin(), spare.end(), [this, &identity](const UITableViewCell *cell) {
                return lastShown.value(cell) == identity;
            });
            if (same != spare.end())
                taken = same;
        }
        UITableViewCell *cell = *taken;
        spare.erase(taken);
        cell->prepareForReuse();
        return cell;
    }
    auto factory = factories.find(identifier);
    if (factory == factories.end()) {
        uiProgrammingError(QStringLiteral("unable to dequeue a cell with identifier %1 - must register a nib or a "
                                          "class for the identifier")
                               .arg(identifier));
        return nullptr;
    }
    UITableViewCell *cell = (*factory)();
    cell->setReuseIdentifier(identifier);
    cell->setParent(contentView());
    cell->hide();
    ++created;
    return cell;
}

int UITableView::rowHeightFor(const IndexPath &indexPath, bool *automatic)
{
    *automatic = false;
    std::optional<int> asked = tableDelegate ? tableDelegate->heightForRowAt(*this, indexPath) : std::nullopt;
    const int height = asked ? *asked : defaultRowHeight;
    if (height == automaticDimension) {
        *automatic = true;
        return estimatedRow > 0 ? estimatedRow : 44;
    }
    return qMax(0, height);
}

void UITableView::rebuild(const RowChanges &changes)
{
    // Until the table has asked for its rows again, nothing is laid out: a layout now would place the rows the
    // estimates put in view and tell the delegate they show.
    const bool wasRebuilding = std::exchange(rebuilding, true);
    std::vector<std::pair<std::vector<int>, std::vector<bool>>> former;
    // Where each row that said who it shows stood.
    QHash<QString, IndexPath> formerRows;
    for (const Section &section : sections) {
        former.emplace_back(section.rowHeights, section.measured);
        for (size_t r = 0; r < section.identities.size(); ++r)
            if (!section.identities[r].isEmpty())
                formerRows.insert(section.identities[r], {int(former.size()) - 1, int(r)});
    }
    for (const auto &entry : std::map<IndexPath, UITableViewCell *>(visible))
        recycle(entry.first);
    for (auto &section : sections) {
        if (section.header) {
            if (section.headerShown && tableDelegate)
                tableDelegate->didEndDisplayingHeaderView(*this, *section.header, int(&section - sections.data()));
            // Out of sight at once: the new header may lie elsewhere, and the old one lives until the loop turns.
            section.header->hide();
            section.header->deleteLater();
        }
        if (section.footer) {
            section.footer->hide();
            section.footer->deleteLater();
        }
    }
    sections.clear();
    const int count = dataSource ? dataSource->numberOfSections(*this) : 0;
    sections.resize(size_t(qMax(0, count)));
    for (int s = 0; s < count; ++s) {
        Section &section = sections[size_t(s)];
        const int rows = qMax(0, dataSource->numberOfRowsInSection(*this, s));
        section.rowHeights.resize(size_t(rows));
        section.measured.assign(size_t(rows), true);
        section.identities.resize(size_t(rows));
        const std::vector<int> inserted = rowsIn(changes.inserted, s);
        const std::vector<int> deleted = rowsIn(changes.deleted, s);
        for (int r = 0; r < rows; ++r) {
            bool automatic = false;
            section.rowHeights[size_t(r)] = rowHeightFor({s, r}, &automatic);
            section.measured[size_t(r)] = !automatic;
            section.identities[size_t(r)] = dataSource->identityForRowAt(*this, {s, r});
            if (!automatic)
                continue;
            // The same row as before, measured then: a better estimate than the table's, and the rows above the view
            // stay as tall as they were shown.
            std::optional<IndexPath> was;
            if (const QString &identity = section.identities[size_t(r)]; !identity.isEmpty()) {
                if (const auto found = formerRows.constFind(identity); found != formerRows.constEnd())
                    was = *found;
            } else if (const std::optional<int> rank = rankAmong(r, inserted)) {
                was = IndexPath{s, rowRanked(*rank, deleted)};
            }
            if (!was || size_t(was->section) >= former.size())
                continue;
            const auto &[heights, measured] = former[size_t(was->section)];
            if (size_t(was->row) < heights.size() && measured[size_t(was->row)])
                section.rowHeights[size_t(r)] = heights[size_t(was->row)];
        }
        QWidget *view = tableDelegate ? tableDelegate->viewForHeaderInSection(*this, s) : nullptr;
        if (!view) {
            const QString title = dataSource->titleForHeaderInSection(*this, s);
            if (!title.isEmpty()) {
                auto *label = new QLabel;
                label->setTextFormat(Qt::PlainText);
                label->setText(title.toUpper());
                label->setContentsMargins(16, 8, 16, 6);
                label->setStyleSheet(QStringLiteral("color: #6d6d72; font-size: 11px;"));
                view = label;
            }
        }
        std::optional<int> asked = tableDelegate ? tableDelegate->heightForHeaderInSection(*this, s) : std::nullopt;
        if (view) {
            view->setParent(contentView());
            view->hide();
            section.header = view;
            int height = asked ? *asked : headerHeight;
            if (height == automaticDimension)
                height =
                    view->hasHeightForWidth() ? view->heightForWidth(viewport()->width()) : view->sizeHint().height();
            section.headerHeight = qMax(0, height);
        } else {
            section.headerHeight = asked && *asked > 0 ? *asked : 0;
        }
        QWidget *footerView = tableDelegate ? tableDelegate->viewForFooterInSection(*this, s) : nullptr;
        std::optional<int> footerAsked =
            tableDelegate ? tableDelegate->heightForFooterInSection(*this, s) : std::nullopt;
        if (footerView) {
            footerView->setParent(contentView());
            footerView->hide();
            section.footer = footerView;
        }
        section.footerHeight = qMax(
            0, footerAsked ? *footerAsked : (footerView ? footerView->sizeHint().height() : qMax(0, footerHeight)));
    }
    computeOffsets();
    rebuilding = wasRebuilding;
}

int UITableView::tableHeaderHeight() const
{
    if (!header)
        return 0;
    const int width = viewport()->width();
    if (header->hasHeightForWidth())
        return header->heightForWidth(width);
    const int hint = header->sizeHint().height();
    return hint > 0 ? hint : header->height();
}

void UITableView::computeOffsets()
{
    laidHeaderHeight = tableHeaderHeight();
    int y = laidHeaderHeight;
    for (auto &section : sections) {
        section.top = y;
        y += section.headerHeight;
        section.rowTops.resize(section.rowHeights.size());
        for (size_t r = 0; r < section.rowHeights.size(); ++r) {
            section.rowTops[r] = y;
            y += section.rowHeights[r];
        }
        y += section.footerHeight;
    }
    laidFooterHeight = footer ? footer->sizeHint().height() : 0;
    y += laidFooterHeight;
    contentHeight = y;
    setContentSize(QSize(viewport()->width(), contentHeight));
}

bool UITableView::measure(UITableViewCell *cell, const IndexPath &indexPath)
{
    Section &section = sections[size_t(indexPath.section)];
    if (section.measured[size_t(indexPath.row)])
        return false;
    section.measured[size_t(indexPath.row)] = true;
    const int width = viewport()->width();
    cell->ensurePolished();
    // A reused cell still holds the size caches of the row it showed before, and the layouts of a cell that is
    // not on screen are never activated to drop them: a wrapped line or a shown part would go unmeasured.
    for (QWidget *child : cell->findChildren<QWidget *>())
        child->updateGeometry();
    for (QLayout *layout : cell->findChildren<QLayout *>())
        layout->invalidate();
    const int height = qMax(1, cell->hasHeightForWidth() ? cell->heightForWidth(width) : cell->sizeHint().height());
    if (height == section.rowHeights[size_t(indexPath.row)])
        return false;
    section.rowHeights[size_t(indexPath.row)] = height;
    return true;
}

void UITableView::recycle(const IndexPath &indexPath)
{
    auto found = visible.find(indexPath);
    if (found == visible.end())
        return;
    UITableViewCell *cell = found->second;
    visible.erase(found);
    lastShown.insert(cell, identityAt(indexPath));
    // A cell made for a row that the measuring passes then pushed out of view was never displayed.
    const bool displayed = !cell->isHidden();
    cell->hide();
    pool[cell->reuseIdentifier()].push_back(cell);
    if (displayed && tableDelegate)
        tableDelegate->didEndDisplayingCell(*this, *cell, indexPath);
}

void UITableView::layoutVisibleContent()
{
    if (laying || rebuilding || !dataSource)
        return;
    // A table never sized nor shown has not got its width yet: cells laid out now would be made and measured again.
    if (!isVisible() && !testAttribute(Qt::WA_Resized))
        return;
    // Like the platform, a table asks its data source for the first time when it is first laid out.
    if (!loaded) {
        loaded = true;
        rebuild();
    }
    laying = true;
    const int width = viewport()->width();
    laidWidth = width;
    for (int pass = 0; pass < 4; ++pass) {
        if (header) {
            // A header whose text changed while the table was out of sight is laid out at its new height as the
            // table comes back, before it asks to be: the rows move with it here, or they would stay where the old
            // height left them.
            if (tableHeaderHeight() != laidHeaderHeight)
                computeOffsets();
            header->setGeometry(0, 0, width, laidHeaderHeight);
            header->show();
        }
        // A reload keeps the row at the top where it was on screen while the rows in view are measured anew.
        if (kept)
            holdPlace(*kept);
        const int top = int(contentOffset().y());
        const int bottom = top + viewport()->height();
        std::set<IndexPath> wanted;
        for (size_t s = 0; s < sections.size(); ++s) {
            Section &section = sections[s];
            const int sectionEnd = section.rowTops.empty() ? section.top + section.headerHeight
                                                           : section.rowTops.back() + section.rowHeights.back();
            // Plain tables keep the header of the section at the top edge pinned there, as the platform does; over a
            // top inset taller than the view leaves room for, it is pinned whole at the view's bottom instead.
            int headerTop = section.top;
            if (tableStyle == Style::plain && pinnedHeaders)
                headerTop = qMax(section.top, std::min({top + contentInset().top(), bottom - section.headerHeight,
                                                        sectionEnd - section.headerHeight}));
            const bool headerInView = section.header && section.headerHeight > 0 && headerTop < bottom
                                      && headerTop + section.headerHeight > top;
            if (section.header) {
                section.header->setGeometry(0, headerTop, width, section.headerHeight);
                section.header->setVisible(headerInView);
                section.header->raise();
                if (headerInView && !section.headerShown) {
                    section.headerShown = true;
                    if (tableDelegate)
                        tableDelegate->willDisplayHeaderView(*this, *section.header, int(s));
                } else if (!headerInView && section.headerShown) {
                    section.headerShown = false;
                    if (tableDelegate)
                        tableDelegate->didEndDisplayingHeaderView(*this, *section.header, int(s));
                }
            }
            const auto &tops = section.rowTops;
            auto first = std::upper_bound(tops.begin(), tops.end(), top);
            size_t r = first == tops.begin() ? 0 : size_t(first - tops.begin()) - 1;
            for (; r < tops.size() && tops[r] < bottom; ++r)
                if (tops[r] + section.rowHeights[r] > top)
                    wanted.insert({int(s), int(r)});
            if (section.footer) {
                const int footerTop = section.rowTops.empty() ? section.top + section.headerHeight
                                                              : section.rowTops.back() + section.rowHeights.back();
                section.footer->setGeometry(0, footerTop, width, section.footerHeight);
                section.footer->setVisible(footerTop < bottom && footerTop + section.footerHeight > top);
            }
        }
        for (const auto &entry : std::map<IndexPath, UITableViewCell *>(visible))
            if (!wanted.count(entry.first))
                recycle(entry.first);
        bool heightsChanged = false;
        for (const IndexPath &path : wanted) {
            if (visible.count(path))
                continue;
            UITableViewCell *cell = dataSource->cellForRowAt(*this, path);
            if (!cell)
                continue;
            if (cell->parentWidget() != contentView())
                cell->setParent(contentView());
            visible[path] = cell;
            cell->setSelected(selectedRow && *selectedRow == path);
        }
        for (const auto &[path, cell] : visible)
            heightsChanged = measure(cell, path) || heightsChanged;
        if (heightsChanged)
            computeOffsets();
        for (const auto &[path, cell] : visible) {
            const Section &section = sections[size_t(path.section)];
            cell->setGeometry(0, section.rowTops[size_t(path.row)], width, section.rowHeights[size_t(path.row)]);
        }
        if (footer) {
            // As with the header: a footer whose text changed out of sight takes its new height here first.
            if (footer->sizeHint().height() != laidFooterHeight)
                computeOffsets();
            footer->setGeometry(0, contentHeight - laidFooterHeight, width, laidFooterHeight);
            footer->show();
        }
        if (!heightsChanged)
            break;
    }
    // Only the rows in view once the heights have settled are displayed: the delegate's willDisplayCell is where a
    // row may start work for what it shows (a photo), so none starts for a row that only an estimate put in view.
    for (const auto &[path, cell] : visible) {
        if (!cell->isHidden())
            continue;
        if (tableDelegate)
            tableDelegate->willDisplayCell(*this, *cell, path);
        cell->show();
    }
    if (background)
        background->setGeometry(viewport()->rect());
    laying = false;
}

void UITableView::reloadData()
{
    reload();
}

void UITableView::reload(const RowChanges &changes)
{
    // The rows in view and who they show, from the top edge down: the first of them that is still there stays where
    // it was on screen, so that a row that went leaves the one below it in its place.
    std::vector<std::pair<Place, QString>> inView;
    if (loaded)
        for (const Place &place : placesInView())
            inView.emplace_back(place, identityAt(place.row));
    const double before = contentOffset().y();
    loaded = true;
    rebuild(changes);
    QHash<QString, IndexPath> rows;
    for (int s = 0; s < numberOfSections() && !inView.empty(); ++s) {
        const auto &identities = sections[size_t(s)].identities;
        for (size_t r = 0; r < identities.size(); ++r)
            if (!identities[r].isEmpty())
                rows.insert(identities[r], {s, int(r)});
    }
    // A row under the index it has now: found by who it shows, or else moved by the rows inserted and deleted.
    const auto rowNow = [&](const Place &was, const QString &identity) -> std::optional<IndexPath> {
        const IndexPath &row = was.row;
        if (was.underHeader)
            return row.section < numberOfSections() && numberOfRows(row.section) > 0 ? std::optional(row)
                                                                                     : std::nullopt;
        if (!identity.isEmpty()) {
            const auto found = rows.constFind(identity);
            return found == rows.constEnd() ? std::nullopt : std::optional(*found);
        }
        const std::optional<int> rank = rankAmong(row.row, rowsIn(changes.deleted, row.section));
        if (!rank)
            return std::nullopt;
        const IndexPath now{row.section, rowRanked(*rank, rowsIn(changes.inserted, row.section))};
        if (now.section >= numberOfSections() || now.row >= numberOfRows(now.section))
            return std::nullopt;
        return now;
    };
    std::optional<Place> place;
    for (const auto &[was, identity] : inView)
        if (const auto row = rowNow(was, identity)) {
            place = Place{*row, was.top};
            break;
        }
    if (selectedRow
        && (selectedRow->section >= numberOfSections() || selectedRow->row >= numberOfRows(selectedRow->section)))
        selectedRow.reset();
    kept = place;
    layoutVisibleContent();
    // A table that could not lay its rows out (never shown yet) goes to the place the estimates give.
    if (kept) {
        const Place held = *kept;
        kept.reset();
        holdPlace(held);
    }
    // A scroll under way goes on to the same content, which now stands elsewhere.
    if (place)
        moveScrollTarget(contentOffset().y() - before);
}

std::optional<UITableView::Place> UITableView::topRowPlace() const
{
    const std::vector<Place> places = placesInView();
    return places.empty() ? std::nullopt : std::optional(places.front());
}

std::vector<UITableView::Place> UITableView::placesInView() const
{
    std::vector<Place> places;
    const double offset = contentOffset().y();
    // A list at its top stays there.
    if (offset <= -contentInset().top())
        return places;
    const int edge = int(offset) + contentInset().top();
    const int bottom = int(offset) + viewport()->height();
    for (size_t s = 0; s < sections.size(); ++s) {
        const Section &section = sections[s];
        const auto &tops = section.rowTops;
        if (tops.empty() || tops.back() + section.rowHeights.back() <= edge)
            continue;
        const auto after = std::upper_bound(tops.begin(), tops.end(), edge);
        for (size_t row = after == tops.begin() ? 0 : size_t(after - tops.begin()) - 1;
             row < tops.size() && tops[row] < bottom; ++row)
            places.push_back(Place{{int(s), int(row)}, tops[row] - int(offset), places.empty() && tops[row] > edge});
    }
    return places;
}

QString UITableView::identityAt(const IndexPath &indexPath) const
{
    if (indexPath.section < 0 || indexPath.section >= numberOfSections())
        return {};
    const auto &identities = sections[size_t(indexPath.section)].identities;
    return indexPath.row >= 0 && size_t(indexPath.row) < identities.size() ? identities[size_t(indexPath.row)]
                                                                           : QString();
}

bool UITableView::holdPlace(const Place &place)
{
    if (place.row.section < 0 || place.row.section >= numberOfSections() || place.row.row < 0
        || place.row.row >= numberOfRows(place.row.section))
        return false;
    const int rowTop = sections[size_t(place.row.section)].rowTops[size_t(place.row.row)];
    const double y = qBound(double(-contentInset().top()), double(rowTop - place.top), maximumContentOffset().y());
    if (y != contentOffset().y())
        setContentOffset(QPointF(contentOffset().x(), y), false);
    return true;
}

void UITableView::reloadRows(const std::vector<IndexPath> &indexPaths, RowAnimation)
{
    for (const IndexPath &path : indexPaths) {
        if (path.section < 0 || path.section >= numberOfSections() || path.row < 0
            || path.row >= numberOfRows(path.section))
            continue;
        Section &section = sections[size_t(path.section)];
        bool automatic = false;
        const int height = rowHeightFor(path, &automatic);
        // Measured anew when in view; until then as tall as it was, so that rows above the view move nothing.
        if (!automatic)
            section.rowHeights[size_t(path.row)] = height;
        section.measured[size_t(path.row)] = !automatic;
        recycle(path);
        section.identities[size_t(path.row)] = dataSource ? dataSource->identityForRowAt(*this, path) : QString();
    }
    computeOffsets();
    layoutVisibleContent();
}

void UITableView::insertRows(const std::vector<IndexPath> &indexPaths, RowAnimation)
{
    reload({indexPaths, {}});
}

void UITableView::deleteRows(const std::vector<IndexPath> &indexPaths, RowAnimation)
{
    reload({{}, indexPaths});
}

void UITableView::reloadSections(const std::vector<int> &, RowAnimation)
{
    reload();
}

std::vector<UITableViewCell *> UITableView::visibleCells() const
{
    std::vector<UITableViewCell *> cells;
    for (const auto &entry : visible)
        cells.push_back(entry.second);
    return cells;
}

std::vector<IndexPath> UITableView::indexPathsForVisibleRows() const
{
    std::vector<IndexPath> paths;
    for (const auto &entry : visible)
        paths.push_back(entry.first);
    return paths;
}

UITableViewCell *UITableView::cellForRow(const IndexPath &indexPath) const
{
    auto found = visible.find(indexPath);
    return found == visible.end() ? nullptr : found->second;
}

std::optional<IndexPath> UITableView::indexPathForCell(const UITableViewCell *cell) const
{
    for (const auto &entry : visible)
        if (entry.second == cell)
            return entry.first;
    return std::nullopt;
}

QWidget *UITableView::headerView(int section) const
{
    return section >= 0 && size_t(section) < sections.size() ? sections[size_t(section)].header.data() : nullptr;
}

QRect UITableView::rectForRow(const IndexPath &indexPath) const
{
    if (indexPath.section < 0 || indexPath.section >= numberOfSections() || indexPath.row < 0
        || indexPath.row >= numberOfRows(indexPath.section))
        return {};
    const Section &section = sections[size_t(indexPath.section)];
    return QRect(0, section.rowTops[size_t(indexPath.row)], viewport()->width(),
                 section.rowHeights[size_t(indexPath.row)]);
}

void UITableView::scrollToRow(const IndexPath &indexPath, ScrollPosition position, bool animated)
{
    if (rectForRow(indexPath).isNull())
        return;
    const auto target = [this, &indexPath, position] {
        const QRect row = rectForRow(indexPath);
        const int visibleHeight = viewport()->height() - contentInset().top() - contentInset().bottom();
        double y = contentOffset().y();
        switch (position) {
        case ScrollPosition::top:
            y = row.top() - contentInset().top();
            break;
        case ScrollPosition::middle:
            y = row.center().y() - viewport()->height() / 2.0;
            break;
        case ScrollPosition::bottom:
            y = row.bottom() + 1 - viewport()->height() + contentInset().bottom();
            break;
        case ScrollPosition::none:
            if (row.top() < y + contentInset().top())
                y = row.top() - contentInset().top();
            else if (row.bottom() + 1 > y + contentInset().top() + visibleHeight)
                y = row.bottom() + 1 - contentInset().top() - visibleHeight;
            break;
        }
        return qBound(double(-contentInset().top()), y, maximumContentOffset().y());
    };
    // Rows known only by their estimated height are measured as they come into view, which moves the row: go there
    // until it stays put, then, when animated, scroll to that place from where the table was.
    const QPointF start = contentOffset();
    double y = target();
    for (int pass = 0; pass < 4; ++pass) {
        setContentOffset(QPointF(start.x(), y), false);
        const double settled = target();
        if (settled == y)
            break;
        y = settled;
    }
    if (animated && UIViewAnimation::areAnimationsEnabled() && y != start.y()) {
        setContentOffset(start, false);
        setContentOffset(QPointF(start.x(), y), true);
    } else if (contentOffset().y() != y) {
        setContentOffset(QPointF(start.x(), y), false);
    }
}

void UITableView::selectRow(const std::optional<IndexPath> &indexPath, bool)
{
    if (selectedRow)
        if (UITableViewCell *cell = cellForRow(*selectedRow))
            cell->setSelected(false);
    selectedRow = indexPath;
    if (selectedRow)
        if (UITableViewCell *cell = cellForRow(*selectedRow))
            cell->setSelected(true);
}

void UITableView::deselectRow(const IndexPath &indexPath, bool animated)
{
    if (selectedRow && *selectedRow == indexPath)
        selectRow(std::nullopt, animated);
}

void UITableView::setSectionHeadersPinned(bool pinned)
{
    if (pinnedHeaders == pinned)
        return;
    pinnedHeaders = pinned;
    layoutVisibleContent();
}

void UITableView::setTableHeaderView(QWidget *view)
{
    if (header == view)
        return;
    if (header)
        header->deleteLater();
    header = view;
    if (header) {
        header->setParent(contentView());
        watchSize(header, [this] {
            if (!laying && header && laidHeaderHeight != tableHeaderHeight())
                placeUnderHeader();
        });
        header->show();
    }
    placeUnderHeader();
}

void UITableView::placeUnderHeader()
{
    // A header above a scrolled view that changes (an upload's progress that gives way to the greeting) leaves the
    // rows the person reads where they are; at the top the rows move with the header, which is in view.
    const std::optional<Place> place = loaded ? topRowPlace() : std::nullopt;
    computeOffsets();
    layoutVisibleContent();
    if (place)
        holdPlace(*place);
}

void UITableView::setTableFooterView(QWidget *view)
{
    if (footer == view)
        return;
    if (footer)
        footer->deleteLater();
    footer = view;
    if (footer) {
        footer->setParent(contentView());
        watchSize(footer, [this] {
            if (!laying && footer && laidFooterHeight != footer->sizeHint().height()) {
                computeOffsets();
                layoutVisibleContent();
            }
        });
    }
    computeOffsets();
    layoutVisibleContent();
}

void UITableView::setBackgroundView(QWidget *view)
{
    if (background == view)
        return;
    if (background)
        background->deleteLater();
    background = view;
    if (background) {
        background->setParent(viewport());
        background->setGeometry(viewport()->rect());
        background->lower();
        background->show();
    }
}

void UITableView::cellTapped(UITableViewCell *cell)
{
    const auto path = indexPathForCell(cell);
    if (!path || !selectable)
        return;
    if (selectedRow && *selectedRow != *path && tableDelegate) {
        const IndexPath previous = *selectedRow;
        selectRow(path);
        tableDelegate->didDeselectRowAt(*this, previous);
    } else {
        selectRow(path);
    }
    if (tableDelegate)
        tableDelegate->didSelectRowAt(*this, *path);
}

void UITableView::showSwipeActions(UITableViewCell *cell, const QPoint &globalPosition)
{
    const auto path = indexPathForCell(cell);
    if (!path || !tableDelegate)
        return;
    auto configuration = tableDelegate->trailingSwipeActionsConfigurationForRowAt(*this, *path);
    if (!configuration || configuration->actions.empty())
        return;
    QMenu menu(this);
    for (size_t i = 0; i < configuration->actions.size(); ++i) {
        const UIContextualAction &action = configuration->actions[i];
        QAction *entry = menu.addAction(action.image, action.title);
        entry->setData(int(i));
    }
    QAction *chosen = menu.exec(globalPosition);
    if (!chosen)
        return;
    UIContextualAction action = configuration->actions[size_t(chosen->data().toInt())];
    if (action.handler)
        action.handler(action, cell, [](bool) {});
}

void UITableView::showEvent(QShowEvent *event)
{
    UIScrollView::showEvent(event);
    layoutVisibleContent();
}

void UITableView::resizeEvent(QResizeEvent *event)
{
    // What the person sees before the rows are measured anew (a scroll bar that came takes its width): the end of
    // the list, or the first row in view at its place, stays where it was.
    // Only a new width measures rows anew, and a list at its top stays there.
    const bool remeasures = viewport()->width() != laidWidth && contentOffset().y() > -contentInset().top();
    const bool atEnd = remeasures && contentOffset().y() >= maximumContentOffset().y();
    std::optional<IndexPath> anchor;
    int anchorTop = 0;
    for (const auto &[path, cell] : visible)
        if (remeasures && (!anchor || rectForRow(path).top() < rectForRow(*anchor).top()))
            anchor = path;
    if (anchor)
        anchorTop = rectForRow(*anchor).top() - int(contentOffset().y());
    UIScrollView::resizeEvent(event);
    // Widths changed: measured heights may no longer hold.
    for (auto &section : sections)
        for (size_t r = 0; r < section.measured.size(); ++r) {
            bool automatic = false;
            rowHeightFor({int(&section - sections.data()), int(r)}, &automatic);
            if (automatic)
                section.measured[r] = false;
        }
    computeOffsets();
    layoutVisibleContent();
    if (!atEnd && !anchor)
        return;
    // Rows coming into view are measured in turn and move the place again: go there until it stays put.
    for (int pass = 0; pass < 4; ++pass) {
        const double y = qBound(double(-contentInset().top()),
                                atEnd ? maximumContentOffset().y() : double(rectForRow(*anchor).top() - anchorTop),
                                maximumContentOffset().y());
        if (y == contentOffset().y())
            break;
        setContentOffset(QPointF(contentOffset().x(), y), false);
    }
}

void UITableView::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), tableStyle == Style::grouped ? QColor(0xf2, 0xf2, 0xf7) : Qt::white);
}
