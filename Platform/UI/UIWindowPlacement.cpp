#include "Platform/UI/UIWindowPlacement.h"

#include "Platform/UI/UIWindow.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegion>
#include <QSlider>
#include <QTabBar>
#include <QTextEdit>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace {

// What a person clicks, types into or picks from; a text that is only read, a picture or a list to scroll is none.
bool isControl(const QWidget *widget)
{
    if (const auto *text = qobject_cast<const QTextEdit *>(widget))
        return !text->isReadOnly();
    if (const auto *text = qobject_cast<const QPlainTextEdit *>(widget))
        return !text->isReadOnly();
    return qobject_cast<const QAbstractButton *>(widget) || qobject_cast<const QTabBar *>(widget)
           || qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QComboBox *>(widget)
           || qobject_cast<const QAbstractSpinBox *>(widget) || qobject_cast<const QSlider *>(widget)
           || qobject_cast<const QAbstractItemView *>(widget);
}

// The part of `widget` that shows in its window, in the window's coordinates: a control scrolled or slid out of its
// parents shows nothing.
QRect shownPart(const QWidget *widget)
{
    QRect part = widget->rect();
    for (const QWidget *at = widget; !at->isWindow() && at->parentWidget(); at = at->parentWidget())
        part = part.translated(at->pos()).intersected(at->parentWidget()->rect());
    return part;
}

bool isDesktopWindow(const QWidget *window)
{
    const auto windows = UIWindow::desktopWindows();
    return std::any_of(windows.begin(), windows.end(),
                       [window](const auto &shown) { return shown->widget() == window; });
}

} // namespace

namespace UIWindowPlacement {

bool isProgramWindow(const QWidget *window)
{
    return window->windowType() == Qt::Window || window->windowType() == Qt::Dialog;
}

QRect within(const QRect &area, const QPoint &wanted, const QSize &size)
{
    return QRect(QPoint(std::max(area.left(), std::min(wanted.x(), area.right() - size.width() + 1)),
                        std::max(area.top(), std::min(wanted.y(), area.bottom() - size.height() + 1))),
                 size);
}

qint64 covered(const QRect &at, const QList<QRect> &rects)
{
    qint64 sum = 0;
    for (const QRect &rect : rects)
        if (const QRect both = at.intersected(rect); !both.isEmpty())
            sum += qint64(both.width()) * both.height();
    return sum;
}

Window windowOf(const QWidget *window)
{
    Window out;
    out.frame = UIWindow::frameOnDesktop(window);
    const QRect open = window->property(UIWindow::coverableAreaProperty()).toRect();
    if (!open.isEmpty())
        out.open = QRect(window->mapToGlobal(open.topLeft()), open.size()).intersected(out.frame);
    if (!out.open.isEmpty() || isDesktopWindow(window)) {
        for (const QRect &part : QRegion(out.frame).subtracted(QRegion(out.open)))
            out.controls << part;
        return out;
    }
    // The title bar, with the window's own buttons.
    if (const int title = out.frame.height() - window->height(); title > 0)
        out.controls << QRect(out.frame.topLeft(), QSize(out.frame.width(), title));
    for (const QWidget *widget : window->findChildren<QWidget *>())
        if (widget->window() == window && widget->isVisible() && isControl(widget))
            if (const QRect part = shownPart(widget); !part.isEmpty())
                out.controls << QRect(window->mapToGlobal(part.topLeft()), part.size());
    return out;
}

} // namespace UIWindowPlacement
