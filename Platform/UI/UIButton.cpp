#include "Platform/UI/UIButton.h"

#include "Platform/UI/UIFont.h"

#include <QEvent>

#include <algorithm>

UIButton::UIButton(QWidget *parent)
    : QPushButton(parent)
{
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    colors.insert(State::normal, QColor(0x00, 0x7a, 0xff));
    connect(this, &QPushButton::pressed, this, &UIButton::refresh);
    connect(this, &QPushButton::released, this, &UIButton::refresh);
    refresh();
}

void UIButton::setTitle(const QString &title, State state)
{
    titles.insert(state, title);
    refresh();
}

QString UIButton::title(State state) const
{
    return titles.contains(state) ? titles.value(state) : titles.value(State::normal);
}

void UIButton::setTitleColor(const QColor &color, State state)
{
    colors.insert(state, color);
    refresh();
}

QColor UIButton::titleColor(State state) const
{
    if (colors.contains(state))
        return colors.value(state);
    QColor color = colors.value(State::normal);
    if (state == State::highlighted || state == State::disabled)
        color.setAlphaF(state == State::disabled ? 0.35f : 0.5f);
    return color;
}

void UIButton::setImage(const UIImage &image, State state)
{
    images.insert(state, image);
    refresh();
}

UIImage UIButton::image(State state) const
{
    return images.contains(state) ? images.value(state) : images.value(State::normal);
}

void UIButton::setBackgroundColor(const QColor &color)
{
    background = color;
    refresh();
}

void UIButton::setTintColor(const QColor &color)
{
    tint = color;
    refresh();
}

void UIButton::setCornerRadius(double value)
{
    radius = value;
    refresh();
}

void UIButton::setAccessibilityLabel(const QString &label)
{
    setAccessibleName(label);
    setToolTip(label);
}

void UIButton::setTitleFont(const QFont &font)
{
    setFont(font);
}

void UIButton::setAdjustsImageSizeForAccessibilityContentSizeCategory(bool adjusts)
{
    adjustsImage = adjusts;
    refresh();
}

void UIButton::setSelected(bool value)
{
    selected = value;
    refresh();
}

UIButton::State UIButton::currentState() const
{
    if (!isEnabled())
        return State::disabled;
    if (isDown())
        return State::highlighted;
    if (selected)
        return State::selected;
    return State::normal;
}

void UIButton::addTarget(std::function<void()> action)
{
    connect(this, &QPushButton::clicked, this, [action]() { action(); });
}

void UIButton::changeEvent(QEvent *event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        refresh();
}

void UIButton::refresh()
{
    const State state = currentState();
    QPushButton::setText(title(state));
    const UIImage shown = tint.isValid() ? image(state).withTintColor(tint) : image(state);
    setIcon(shown.isNull() ? QIcon() : shown.toIcon());
    if (!shown.isNull())
        setIconSize(adjustsImage ? shown.size() * std::max(1.0, UIFont::fontScale()) : shown.size());
    QColor fill = background;
    if (fill.isValid() && state == State::highlighted)
        fill = fill.darker(115);
    const QString sheet = QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: %3px; "
                                         "padding: 6px 12px; }")
                              .arg(titleColor(state).name(QColor::HexArgb),
                                   fill.isValid() ? fill.name(QColor::HexArgb) : QStringLiteral("transparent"))
                              .arg(radius);
    // Setting a style sheet polishes the button again even when nothing in it changed, which is most of the work of
    // a refresh.
    if (sheet != styleSheet())
        setStyleSheet(sheet);
    didRefresh();
}
