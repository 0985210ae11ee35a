/*
 * Declares a picker with one list per component, filled with row counts from a data source and
 * titles from a delegate. The setters only store their pointers, so reloadAllComponents() must
 * follow them, and any change of data, to rebuild the lists.
 */
#pragma once

#include <QWidget>

#include <vector>

class QListWidget;
class UIPickerView;

class UIPickerViewDataSource {
public:
    virtual ~UIPickerViewDataSource() = default;
    virtual int numberOfComponents(UIPickerView &) { return 1; }
    virtual int numberOfRowsInComponent(UIPickerView &, int component) = 0;
};

class UIPickerViewDelegate {
public:
    virtual ~UIPickerViewDelegate() = default;
    virtual QString titleForRow(UIPickerView &, int row, int component) = 0;
    virtual void didSelectRow(UIPickerView &, int, int) { }
};

// The wheel picker: one scrolling column per component, the selected row highlighted in the middle.
class UIPickerView : public QWidget {
    Q_OBJECT
public:
    explicit UIPickerView(QWidget *parent = nullptr);

    void setDataSource(UIPickerViewDataSource *source) { dataSource = source; }
    void setDelegate(UIPickerViewDelegate *delegate) { pickerDelegate = delegate; }
    UIPickerViewDelegate *delegate() const { return pickerDelegate; }
    void reloadAllComponents();
    void selectRow(int row, int component, bool animated = false);
    // Gives -1 for a component that does not exist.
    int selectedRow(int component) const;
    int numberOfComponents() const { return int(columns.size()); }
    QListWidget *column(int component) const;

private:
    UIPickerViewDataSource *dataSource = nullptr;
    UIPickerViewDelegate *pickerDelegate = nullptr;
    std::vector<QListWidget *> columns;
    // True while code rebuilds or selects rows, which keeps those changes from reaching
    // didSelectRow() as if the user had made them.
    bool reloading = false;
};
