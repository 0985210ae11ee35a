/*
 * Shows the segments as a row of checkable buttons and makes the whole row anew when titles,
 * selection or tint change. A button's id in the group is its title's index, so a click delivers
 * the new selection directly. The titles, `selected` and the tint are the state; the buttons are
 * merely drawn from them.
 */
#include "Platform/UI/UISegmentedControl.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>

UISegmentedControl::UISegmentedControl(const QStringList &items, QWidget *parent)
    : QWidget(parent)
    , titles(items)
{
    row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    group = new QButtonGroup(this);
    group->setExclusive(true);
    connect(group, &QButtonGroup::idClicked, this, [this](int id) {
        // The index is stored before the rebuild, which styles by it, and the signal comes last so
        // that listeners read the new selection.
        selected = id;
        rebuild();
        emit valueChanged();
    });
    rebuild();
}

void UISegmentedControl::insertSegment(const QString &title, int index)
{
    // An index out of range goes to the nearest end: with three titles, 9 appends and -2 inserts
    // at the front.
    titles.insert(qBound(0, index, int(titles.size())), title);
    rebuild();
}

void UISegmentedControl::removeAllSegments()
{
    titles.clear();
    selected = noSegment;
    rebuild();
}

QString UISegmentedControl::titleForSegment(int index) const
{
    // An index out of range gives an empty string.
    return titles.value(index);
}

void UISegmentedControl::setTitle(const QString &title, int index)
{
    if (index >= 0 && index < titles.size())
        titles[index] = title;
    rebuild();
}

void UISegmentedControl::setSelectedSegmentIndex(int index)
{
    // An index out of range clears the selection: 2 with two titles becomes noSegment. No
    // valueChanged is emitted.
    selected = index >= 0 && index < titles.size() ? index : noSegment;
    rebuild();
}

void UISegmentedControl::setTintColor(const QColor &color)
{
    tint = color;
    rebuild();
}

void UISegmentedControl::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        for (QAbstractButton *button : group->buttons())
            button->setFont(font());
}

void UISegmentedControl::rebuild()
{
    // The old buttons go at once from the group and the row; a clicked one is deleted after its signal.
    for (QAbstractButton *button : group->buttons()) {
        group->removeButton(button);
        row->removeWidget(button);
        button->hide();
        button->deleteLater();
    }
    for (int i = 0; i < titles.size(); ++i) {
        auto *button = new QPushButton(titles[i], this);
        // A styled button takes no font from its parent by itself.
        button->setFont(font());
        button->setCheckable(true);
        button->setChecked(i == selected);
        // The selected segment swaps its colors: white text on the tint instead of tinted text on
        // white.
        const bool on = i == selected;
        button->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; padding: 4px 8px; color: %2; "
                                             "background: %3; }")
                                  .arg(tint.name(), on ? QStringLiteral("white") : tint.name(),
                                       on ? tint.name() : QStringLiteral("white")));
        group->addButton(button, i);
        row->addWidget(button);
    }
}
