#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class QLabel;
class UITableView;

// A row of a table. Cells are made once per visible row and reused: a cell scrolled out of view goes back to its
// table's pool and comes out again, after prepareForReuse(), for another row. Subclasses build their content in
// the constructor inside contentView() (the part a nib would describe) and reset per-row state in
// prepareForReuse().
class UITableViewCell : public QWidget {
    Q_OBJECT
public:
    enum class Style { defaultStyle, subtitle, value1 };
    enum class SelectionStyle { none, defaultStyle };
    enum class AccessoryType { none, disclosureIndicator, checkmark };

    explicit UITableViewCell(Style style = Style::defaultStyle, QWidget *parent = nullptr);

    QString reuseIdentifier() const { return identifier; }
    void setReuseIdentifier(const QString &reuseIdentifier) { identifier = reuseIdentifier; }

    QWidget *contentView() const { return content; }
    // The built-in labels of the standard styles, made on first use.
    QLabel *textLabel();
    QLabel *detailTextLabel();

    SelectionStyle selectionStyle() const { return selection; }
    void setSelectionStyle(SelectionStyle style) { selection = style; }
    AccessoryType accessoryType() const { return accessory; }
    void setAccessoryType(AccessoryType type);
    bool isSelected() const { return selected; }
    virtual void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return highlighted; }
    virtual void setHighlighted(bool highlighted, bool animated = false);
    QColor backgroundColor() const { return background; }
    void setBackgroundColor(const QColor &color);

    // Resets the cell before it is handed out for another row.
    virtual void prepareForReuse();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    UITableView *table() const;
    void ensureLabels();

    QString identifier;
    Style style;
    QWidget *content = nullptr;
    QLabel *text = nullptr;
    QLabel *detail = nullptr;
    QLabel *accessoryMark = nullptr;
    SelectionStyle selection = SelectionStyle::defaultStyle;
    AccessoryType accessory = AccessoryType::none;
    bool selected = false;
    bool highlighted = false;
    QColor background = Qt::white;
};
