/*
 * Declares a grid view, its reusable cells and the two interfaces it calls. The data source gives
 * counts and cells; the delegate, which may be absent, gives sizes and hears of cells coming,
 * going and being tapped. A caller registers a factory per identifier, sets the data source, and
 * calls reloadData() whenever the data changes. Setters only store their values, without a new
 * layout.
 */
#pragma once

#include "Platform/UI/IndexPath.h"
#include "Platform/UI/UIScrollView.h"
#include "Platform/UI/UITypeName.h"

#include <QHash>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class UICollectionView;

// An item of a collection; made for items in view and reused like table cells.
class UICollectionViewCell : public QWidget {
    Q_OBJECT
public:
    explicit UICollectionViewCell(QWidget *parent = nullptr);
    QString reuseIdentifier() const { return identifier; }
    // recycle() files the cell under this name, so changing it moves the cell to another list of
    // spares.
    void setReuseIdentifier(const QString &reuseIdentifier) { identifier = reuseIdentifier; }
    QWidget *contentView() const { return content; }
    bool isSelected() const { return selected; }
    virtual void setSelected(bool selected);
    // Runs on a cell taken from the pool, not on a new one. An override should call this one,
    // which clears the selection.
    virtual void prepareForReuse();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString identifier;
    QWidget *content = nullptr;
    bool selected = false;
};

class UICollectionViewDataSource {
public:
    virtual ~UICollectionViewDataSource() = default;
    virtual int numberOfSections(UICollectionView &) { return 1; }
    // A negative count is taken as 0.
    virtual int numberOfItemsInSection(UICollectionView &, int section) = 0;
    // Called only for an item in view that has no cell yet; null leaves its place empty.
    virtual UICollectionViewCell *cellForItemAt(UICollectionView &, const IndexPath &indexPath) = 0;
};

class UICollectionViewDelegate {
public:
    virtual ~UICollectionViewDelegate() = default;
    // The size of the section's items (the first item's answer holds for the section).
    virtual std::optional<QSize> sizeForItemAt(UICollectionView &, const IndexPath &) { return std::nullopt; }
    // The cell has its place and size by now but is not shown yet.
    virtual void willDisplayCell(UICollectionView &, UICollectionViewCell &, const IndexPath &) { }
    virtual void didEndDisplayingCell(UICollectionView &, UICollectionViewCell &, const IndexPath &) { }
    virtual void didSelectItemAt(UICollectionView &, const IndexPath &) { }
};

// A grid in the flow layout: items of one size per section, filled row by row, with spacing and section insets.
class UICollectionView : public UIScrollView {
    Q_OBJECT
public:
    explicit UICollectionView(QWidget *parent = nullptr);

    // The source is not owned. Cells already shown stay until reloadData().
    void setDataSource(UICollectionViewDataSource *source) { dataSource = source; }
    void setDelegate(UICollectionViewDelegate *delegate) { gridDelegate = delegate; }
    QSize itemSize() const { return item; }
    // Used for sections whose size the delegate does not give, from the next reload or resize on.
    void setItemSize(const QSize &size) { item = size; }
    int minimumInteritemSpacing() const { return interitem; }
    void setMinimumInteritemSpacing(int spacing) { interitem = spacing; }
    int minimumLineSpacing() const { return line; }
    void setMinimumLineSpacing(int spacing) { line = spacing; }
    QMargins sectionInset() const { return inset; }
    void setSectionInset(const QMargins &margins) { inset = margins; }

    void registerCell(const QString &identifier, std::function<UICollectionViewCell *()> factory);
    // Files the factory under the type's name, the same key the typed dequeueReusableCell() looks
    // up.
    template <class Cell>
    void registerCell()
    {
        registerCell(UITypeName::of<Cell>(), []() -> UICollectionViewCell * { return new Cell; });
    }
    UICollectionViewCell *dequeueReusableCell(const QString &identifier, const IndexPath &indexPath);
    template <class Cell>
    Cell *dequeueReusableCell(const IndexPath &indexPath)
    {
        // Null when nothing is registered under the name, or when the factory made a cell of
        // another type.
        return qobject_cast<Cell *>(dequeueReusableCell(UITypeName::of<Cell>(), indexPath));
    }

    void reloadData();
    int numberOfItems(int section) const;
    std::vector<UICollectionViewCell *> visibleCells() const;
    UICollectionViewCell *cellForItem(const IndexPath &indexPath) const;
    QRect rectForItem(const IndexPath &indexPath) const;
    void scrollToItem(const IndexPath &indexPath, bool animated);
    // Counts cells made by factories; one reused from the pool does not raise it.
    int cellsCreated() const { return created; }

    void cellTapped(UICollectionViewCell *cell);

protected:
    void layoutVisibleContent() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // reloadData() sets the count and computeLayout() the rest. Columns stay at 1 or more, since
    // rectForItem() divides by them.
    struct Section {
        int count = 0;
        QSize size;
        int columns = 1;
        // The real gap between columns, with the row's spare width shared out, so it can exceed
        // the minimum.
        int spacing = 0;
        int top = 0;
        int height = 0;
    };
    void computeLayout();
    void recycle(const IndexPath &indexPath);

    UICollectionViewDataSource *dataSource = nullptr;
    UICollectionViewDelegate *gridDelegate = nullptr;
    QSize item = QSize(50, 50);
    int interitem = 10;
    int line = 10;
    QMargins inset;
    std::vector<Section> sections;
    // The cells now placed, by item. A cell moves from here to the pool in recycle().
    std::map<IndexPath, UICollectionViewCell *> visible;
    QHash<QString, std::function<UICollectionViewCell *()>> factories;
    QHash<QString, std::vector<UICollectionViewCell *>> pool;
    // Whether the data source has been read once; until then the first layout pass calls
    // reloadData().
    bool loaded = false;
    bool laying = false;
    int created = 0;
};
