/*
 * Paints one row of a table and passes mouse input on it to the table that holds it. The
 * constructor lays out a content area with an accessory mark beside it; the standard labels join
 * the content area when a caller first asks for one. Selection, highlight and background are
 * stored by setters that request a repaint, and paintEvent combines them. The table is looked up
 * at each use, so a cell outside a table paints without separators and reports no taps.
 */
#include "Platform/UI/UITableViewCell.h"

#include "Platform/UI/UIFont.h"
#include "Platform/UI/UITableView.h"

#include <QBoxLayout>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

UITableViewCell::UITableViewCell(Style style, QWidget *parent)
    : QWidget(parent)
    , style(style)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    content = new QWidget(this);
    // The content alone has a stretch factor, so it takes the width the mark leaves, and the full
    // width while the mark is hidden.
    row->addWidget(content, 1);
    accessoryMark = new QLabel(this);
    accessoryMark->setTextFormat(Qt::RichText);
    accessoryMark->setContentsMargins(0, 0, 16, 0);
    accessoryMark->hide();
    row->addWidget(accessoryMark);
}

void UITableViewCell::ensureLabels()
{
    if (text)
        return;
    // Rows show names and words from other people: as the characters they are, never as markup.
    text = new QLabel(content);
    text->setTextFormat(Qt::PlainText);
    detail = new QLabel(content);
    detail->setTextFormat(Qt::PlainText);
    // The platform's row texts, at the person's text size.
    text->setFont(UIFont::preferredFont(UIFont::TextStyle::body));
    detail->setFont(
        UIFont::preferredFont(style == Style::subtitle ? UIFont::TextStyle::subheadline : UIFont::TextStyle::body));
    QPalette palette = detail->palette();
    palette.setColor(QPalette::WindowText, QColor(0x8e, 0x8e, 0x93));
    detail->setPalette(palette);
    QBoxLayout *box = style == Style::value1 ? static_cast<QBoxLayout *>(new QHBoxLayout)
                                             : static_cast<QBoxLayout *>(new QVBoxLayout);
    box->setContentsMargins(16, 8, 16, 8);
    box->setSpacing(2);
    box->addWidget(text);
    if (style == Style::value1)
        box->addStretch();
    box->addWidget(detail);
    if (!content->layout())
        content->setLayout(box);
    // In the default style the detail label is made but hidden, so detailTextLabel() still has a
    // label to return.
    detail->setVisible(style != Style::defaultStyle);
}

QLabel *UITableViewCell::textLabel()
{
    ensureLabels();
    return text;
}

QLabel *UITableViewCell::detailTextLabel()
{
    ensureLabels();
    return detail;
}

void UITableViewCell::setAccessoryType(AccessoryType type)
{
    accessory = type;
    switch (type) {
    case AccessoryType::none:
        accessoryMark->hide();
        break;
    case AccessoryType::disclosureIndicator:
        // As large as the row's texts make it, at the person's text size.
        accessoryMark->setText(
            QStringLiteral("<span style='color:#c7c7cc; font-size:%1px'>\u203a</span>").arg(UIFont::scaledLength(18)));
        accessoryMark->show();
        break;
    case AccessoryType::checkmark:
        accessoryMark->setText(QStringLiteral("<span style='color:#007aff'>\u2713</span>"));
        accessoryMark->show();
        break;
    }
}

void UITableViewCell::setSelected(bool value, bool)
{
    selected = value;
    update();
}

void UITableViewCell::setHighlighted(bool value, bool)
{
    highlighted = value;
    update();
}

void UITableViewCell::setBackgroundColor(const QColor &color)
{
    background = color;
    update();
}

// Clears selection and highlight only: texts, accessory and background stay from the row shown
// before, so whoever fills the cell must set them each time. Both setters are virtual, so a
// subclass's overrides run here too.
void UITableViewCell::prepareForReuse()
{
    setSelected(false);
    setHighlighted(false);
}

UITableView *UITableViewCell::table() const
{
    for (QWidget *p = parentWidget(); p; p = p->parentWidget())
        if (auto *table = qobject_cast<UITableView *>(p))
            return table;
    return nullptr;
}

void UITableViewCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor fill = background;
    if ((selected || highlighted) && selection != SelectionStyle::none)
        fill = QColor(0xd1, 0xd1, 0xd6);
    if (fill.isValid())
        painter.fillRect(rect(), fill);
    // Drawn after the fill, which would cover it. In a cell 320 wide and 44 high the line is 304
    // wide, from x 16, at y 43.
    if (UITableView *owner = table(); owner && owner->showsSeparators())
        painter.fillRect(QRect(16, height() - 1, width() - 16, 1), owner->separatorColor());
}

void UITableViewCell::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && selection != SelectionStyle::none)
        setHighlighted(true);
    event->accept();
}

void UITableViewCell::mouseReleaseEvent(QMouseEvent *event)
{
    setHighlighted(false);
    // The cell that took the press also gets the release, even outside its bounds, so dragging off
    // the row cancels the tap: in a cell 44 high, a release at y 50 only clears the highlight.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        if (UITableView *owner = table())
            owner->cellTapped(this);
    event->accept();
}

void UITableViewCell::contextMenuEvent(QContextMenuEvent *event)
{
    if (UITableView *owner = table())
        owner->showSwipeActions(this, event->globalPos());
    event->accept();
}
