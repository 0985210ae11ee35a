#pragma once

#include "Platform/UI/IndexPath.h"
#include "Platform/UI/UIScrollView.h"
#include "Platform/UI/UITableViewCell.h"
#include "Platform/UI/UITypeName.h"

#include <QColor>
#include <QHash>
#include <QIcon>
#include <QPointer>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class UITableView;

// An action offered for a row. On the desktop the swipe is a context menu (right click) on the row.
struct UIContextualAction {
    enum class Style { normal, destructive };
    using Handler = std::function<void(UIContextualAction &, QWidget *sourceView, std::function<void(bool)>)>;

    Style style = Style::normal;
    QString title;
    QColor backgroundColor;
    QIcon image;
    Handler handler;
};

struct UISwipeActionsConfiguration {
    std::vector<UIContextualAction> actions;
    bool performsFirstActionWithFullSwipe = true;
};

class UITableViewDataSource {
public:
    virtual ~UITableViewDataSource() = default;
    virtual int numberOfSections(UITableView &) { return 1; }
    virtual int numberOfRowsInSection(UITableView &, int section) = 0;
    // Usually a cell from dequeueReusableCell, filled for the row.
    virtual UITableViewCell *cellForRowAt(UITableView &, const IndexPath &indexPath) = 0;
    virtual QString titleForHeaderInSection(UITableView &, int) { return {}; }
    // Who the row shows (a post's id), one of its own per row, for a list whose rows come and go between reloads:
    // the row at the top of a scrolled view stays where it was on screen by it, however many rows came or went above
    // it, and a row gets back the cell that showed it last, which still shows its pictures. Empty: rows are known by
    // their index alone.
    virtual QString identityForRowAt(UITableView &, const IndexPath &) { return {}; }
};

// Every answer is optional: an absent height uses the table's own height for that kind of view.
class UITableViewDelegate {
public:
    virtual ~UITableViewDelegate() = default;
    virtual std::optional<int> heightForRowAt(UITableView &, const IndexPath &) { return std::nullopt; }
    virtual std::optional<int> heightForHeaderInSection(UITableView &, int) { return std::nullopt; }
    virtual std::optional<int> heightForFooterInSection(UITableView &, int) { return std::nullopt; }
    // A new view for the section's header or footer; the table owns it from then on.
    virtual QWidget *viewForHeaderInSection(UITableView &, int) { return nullptr; }
    virtual QWidget *viewForFooterInSection(UITableView &, int) { return nullptr; }
    virtual void willDisplayCell(UITableView &, UITableViewCell &, const IndexPath &) { }
    virtual void didEndDisplayingCell(UITableView &, UITableViewCell &, const IndexPath &) { }
    virtual void willDisplayHeaderView(UITableView &, QWidget &, int) { }
    virtual void didEndDisplayingHeaderView(UITableView &, QWidget &, int) { }
    virtual void didSelectRowAt(UITableView &, const IndexPath &) { }
    virtual void didDeselectRowAt(UITableView &, const IndexPath &) { }
    virtual std::optional<UISwipeActionsConfiguration> trailingSwipeActionsConfigurationForRowAt(UITableView &,
                                                                                                 const IndexPath &)
    {
        return std::nullopt;
    }
};

// A list of sections of rows. Only the rows in view have cells: scrolling hands the cells of rows that leave the
// view back to the pool of their reuse identifier, and dequeueReusableCell takes them out again for new rows.
class UITableView : public UIScrollView {
    Q_OBJECT
public:
    enum class Style { plain, grouped };
    enum class ScrollPosition { none, top, middle, bottom };
    enum class RowAnimation { none, fade, automatic };
    // A height measured from the cell's content.
    static constexpr int automaticDimension = -1;

    explicit UITableView(Style style = Style::plain, QWidget *parent = nullptr);
    ~UITableView() override;

    Style style() const { return tableStyle; }
    void setDataSource(UITableViewDataSource *source) { dataSource = source; }
    void setDelegate(UITableViewDelegate *delegate) { tableDelegate = delegate; }
    UITableViewDelegate *delegate() const { return tableDelegate; }

    int rowHeight() const { return defaultRowHeight; }
    void setRowHeight(int height) { defaultRowHeight = height; }
    int estimatedRowHeight() const { return estimatedRow; }
    void setEstimatedRowHeight(int height) { estimatedRow = height; }
    int sectionHeaderHeight() const { return headerHeight; }
    void setSectionHeaderHeight(int height) { headerHeight = height; }
    int estimatedSectionHeaderHeight() const { return estimatedHeader; }
    void setEstimatedSectionHeaderHeight(int height) { estimatedHeader = height; }
    int sectionFooterHeight() const { return footerHeight; }
    void setSectionFooterHeight(int height) { footerHeight = height; }
    bool allowsSelection() const { return selectable; }
    void setAllowsSelection(bool allows) { selectable = allows; }
    // A plain table keeps the header of the section under the top edge pinned there, as the platform does. A screen
    // whose section header reads as the end of its table header lets it scroll away with the rows instead.
    bool sectionHeadersPinned() const { return pinnedHeaders; }
    void setSectionHeadersPinned(bool pinned);
    QColor separatorColor() const { return separator; }
    void setSeparatorColor(const QColor &color) { separator = color; }
    bool showsSeparators() const { return separators; }
    void setShowsSeparators(bool shows) { separators = shows; }

    // Cells by reuse identifier (a cell type's name, for nibs written as code).
    void registerCell(const QString &identifier, std::function<UITableViewCell *()> factory);
    template <class Cell>
    void registerCell()
    {
        registerCell(UITypeName::of<Cell>(), []() -> UITableViewCell * { return new Cell; });
    }
    // A pooled cell (after prepareForReuse) or a new one. An unregistered identifier is a programming error.
    UITableViewCell *dequeueReusableCell(const QString &identifier, const IndexPath &indexPath);
    template <class Cell>
    Cell *dequeueReusableCell(const IndexPath &indexPath)
    {
        return qobject_cast<Cell *>(dequeueReusableCell(UITypeName::of<Cell>(), indexPath));
    }

    void reloadData();
    void reloadRows(const std::vector<IndexPath> &indexPaths, RowAnimation animation = RowAnimation::none);
    void insertRows(const std::vector<IndexPath> &indexPaths, RowAnimation animation = RowAnimation::automatic);
    void deleteRows(const std::vector<IndexPath> &indexPaths, RowAnimation animation = RowAnimation::automatic);
    void reloadSections(const std::vector<int> &sections, RowAnimation animation = RowAnimation::automatic);

    int numberOfSections() const { return int(sections.size()); }
    int numberOfRows(int section) const;
    std::vector<UITableViewCell *> visibleCells() const;
    std::vector<IndexPath> indexPathsForVisibleRows() const;
    // The cell of a row in view; none for a row out of view.
    UITableViewCell *cellForRow(const IndexPath &indexPath) const;
    std::optional<IndexPath> indexPathForCell(const UITableViewCell *cell) const;
    QRect rectForRow(const IndexPath &indexPath) const;
    QWidget *headerView(int section) const;
    void scrollToRow(const IndexPath &indexPath, ScrollPosition position, bool animated);

    std::optional<IndexPath> indexPathForSelectedRow() const { return selectedRow; }
    void selectRow(const std::optional<IndexPath> &indexPath, bool animated = false);
    void deselectRow(const IndexPath &indexPath, bool animated = false);

    QWidget *tableHeaderView() const { return header; }
    // The table takes the view; the previous one is deleted.
    void setTableHeaderView(QWidget *view);
    QWidget *tableFooterView() const { return footer; }
    void setTableFooterView(QWidget *view);
    QWidget *backgroundView() const { return background; }
    void setBackgroundView(QWidget *view);

    // Called by cells.
    void cellTapped(UITableViewCell *cell);
    void showSwipeActions(UITableViewCell *cell, const QPoint &globalPosition);

    // How many cells the table has made so far, in view or pooled.
    int cellsCreated() const { return created; }

protected:
    void layoutVisibleContent() override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    struct Section {
        int headerHeight = 0;
        int footerHeight = 0;
        std::vector<int> rowHeights;
        std::vector<bool> measured;
        // Who each row shows, as the data source said (empty when it does not say).
        std::vector<QString> identities;
        int top = 0;
        std::vector<int> rowTops;
        QPointer<QWidget> header;
        QPointer<QWidget> footer;
        bool headerShown = false;
    };

    // A row and how far its top stands below the top of the view.
    struct Place {
        IndexPath row;
        int top = 0;
        // The row is the first under a header that covers the top edge: what the person sees there is the header,
        // and whichever row comes first under it now takes the place.
        bool underHeader = false;
    };
    // Which rows of a reload were there before it: the rows inserted (at their new places) and the rows deleted (at
    // their former places), by section. Every other row is the row it was, in the same order. Rows that say who they
    // show are known by that instead.
    struct RowChanges {
        std::vector<IndexPath> inserted;
        std::vector<IndexPath> deleted;
    };

    // Asks the data source anew. A row that was measured before and is the same row keeps its height as its estimate
    // until it is measured again, and the row at the top of a scrolled view stays where it was on screen (or, when
    // it went, the first row below it in view that is still there).
    void reload(const RowChanges &changes = {});
    void rebuild(const RowChanges &changes = {});
    // The row at the top edge of the view, in a view scrolled away from its top.
    std::optional<Place> topRowPlace() const;
    // The rows in view from the top edge down, each with where it stands; none in a view at its top.
    std::vector<Place> placesInView() const;
    QString identityAt(const IndexPath &indexPath) const;
    // Scrolls so that the row stands where the place says; false when the row is gone.
    bool holdPlace(const Place &place);
    // Lays the rows out under the table header as it is now.
    void placeUnderHeader();
    void computeOffsets();
    int rowHeightFor(const IndexPath &indexPath, bool *automatic);
    void recycle(const IndexPath &indexPath);
    bool measure(UITableViewCell *cell, const IndexPath &indexPath);
    int tableHeaderHeight() const;

    Style tableStyle;
    UITableViewDataSource *dataSource = nullptr;
    UITableViewDelegate *tableDelegate = nullptr;
    int defaultRowHeight = automaticDimension;
    int estimatedRow = 44;
    int headerHeight = automaticDimension;
    int estimatedHeader = 0;
    int footerHeight = 0;
    bool pinnedHeaders = true;
    bool selectable = true;
    bool separators = true;
    QColor separator = QColor(0xc6, 0xc6, 0xc8);
    std::vector<Section> sections;
    int contentHeight = 0;
    // The table header's height the rows were placed under, and the footer's height the content was measured with.
    int laidHeaderHeight = 0;
    int laidFooterHeight = 0;
    std::map<IndexPath, UITableViewCell *> visible;
    QHash<QString, std::function<UITableViewCell *()>> factories;
    QHash<QString, std::vector<UITableViewCell *>> pool;
    // Who the row a pooled cell last showed was; a cell is handed back to that row first.
    QHash<const UITableViewCell *, QString> lastShown;
    std::optional<IndexPath> selectedRow;
    QPointer<QWidget> header;
    QPointer<QWidget> footer;
    QPointer<QWidget> background;
    bool laying = false;
    bool rebuilding = false;
    // The place a reload keeps while it lays the rows out and measures them.
    std::optional<Place> kept;
    // The width the cells in view were last laid out at.
    int laidWidth = -1;
    bool loaded = false;
    int created = 0;
};
