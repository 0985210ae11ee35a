#include "Platform/UI/UIPickerView.h"

#include <QHBoxLayout>
#include <QListWidget>

UIPickerView::UIPickerView(QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    setMinimumHeight(162);
}

QListWidget *UIPickerView::column(int component) const
{
    return component >= 0 && size_t(component) < columns.size() ? columns[size_t(component)] : nullptr;
}

void UIPickerView::reloadAllComponents()
{
    reloading = true;
    std::vector<int> previous;
    for (QListWidget *list : columns) {
        previous.push_back(list->currentRow());
        list->deleteLater();
    }
    columns.clear();
    const int count = dataSource ? dataSource->numberOfComponents(*this) : 0;
    for (int c = 0; c < count; ++c) {
        auto *list = new QListWidget(this);
        list->setFrameShape(QFrame::NoFrame);
        // Scrolled by whole rows, the list kept a range of one row too many where its rows fit: at large text sizes
        // the wheel showed a scroll bar and opened with its first row scrolled away.
        list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        // A row wider than the wheel is laid out within its width instead of running off both sides behind a scroll
        // bar (country names at large text sizes).
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setWordWrap(true);
        list->setResizeMode(QListView::Adjust);
        list->setStyleSheet(QStringLiteral("QListWidget::item { padding: 6px; } "
                                           "QListWidget::item:selected { background: #e5e5ea; color: black; }"));
        const int rows = dataSource->numberOfRowsInComponent(*this, c);
        for (int r = 0; r < rows; ++r) {
            auto *item = new QListWidgetItem(pickerDelegate ? pickerDelegate->titleForRow(*this, r, c) : QString());
            item->setTextAlignment(Qt::AlignCenter);
            list->addItem(item);
        }
        const int keep = size_t(c) < previous.size() ? previous[size_t(c)] : 0;
        list->setCurrentRow(qBound(0, keep, rows - 1));
        connect(list, &QListWidget::currentRowChanged, this, [this, c](int r) {
            if (!reloading && pickerDelegate && r >= 0)
                pickerDelegate->didSelectRow(*this, r, c);
        });
        layout()->addWidget(list);
        columns.push_back(list);
    }
    reloading = false;
}

void UIPickerView::selectRow(int row, int component, bool)
{
    if (QListWidget *list = column(component)) {
        reloading = true;
        list->setCurrentRow(row);
        list->scrollToItem(list->currentItem(), QAbstractItemView::PositionAtCenter);
        reloading = false;
    }
}

int UIPickerView::selectedRow(int component) const
{
    QListWidget *list = column(component);
    return list ? list->currentRow() : -1;
}
