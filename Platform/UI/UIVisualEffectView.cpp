#include "Platform/UI/UIVisualEffectView.h"

#include <QPainter>

UIVisualEffectView::UIVisualEffectView(BlurStyle style, QWidget *parent)
    : QWidget(parent)
    , style(style)
    , content(new QWidget(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void UIVisualEffectView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    switch (style) {
    case BlurStyle::extraLight:
        painter.fillRect(rect(), QColor(255, 255, 255, 230));
        break;
    case BlurStyle::light:
        painter.fillRect(rect(), QColor(255, 255, 255, 190));
        break;
    case BlurStyle::dark:
        painter.fillRect(rect(), QColor(0, 0, 0, 150));
        break;
    }
}

void UIVisualEffectView::resizeEvent(QResizeEvent *)
{
    content->setGeometry(rect());
}
