#include "Platform/UI/UIButton.h"

#include "Platform/UI/UIFont.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

#include <algorithm>
#include <cmath>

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
    update();
    didRefresh();
}

QSize UIButton::sizeHint() const
{
    // The style's own button is larger, with a frame and a minimum width; this one is its image and title, added up
    // from an empty size (an invalid one counts a width of -1 against them).
    QSize contents(0, 0);
    if (!icon().isNull())
        contents = QSize(iconSize().width() + 4, iconSize().height());
    const QString shown = text().isEmpty() ? QStringLiteral("XXXX") : text();
    // Whole pixels up: a title is a fraction of a pixel wider than its rounded-down width, and needs all of it to be
    // drawn at its own size.
    const QSize words(int(std::ceil(QFontMetricsF(font()).size(Qt::TextShowMnemonic, shown).width())),
                      fontMetrics().size(Qt::TextShowMnemonic, shown).height());
    if (!text().isEmpty() || contents.isEmpty())
        contents = QSize(contents.width() + words.width(), std::max(contents.height(), words.height()));
    return contents + QSize(2 * sideMargin, 2 * endMargin);
}

void UIButton::paintEvent(QPaintEvent *)
{
    const State state = currentState();
    QStylePainter painter(this);
    QColor fill = background;
    if (fill.isValid() && state == State::highlighted)
        fill = fill.darker(115);
    if (fill.isValid() && fill.alpha() > 0) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        const double corner = std::min(radius, std::min(width(), height()) / 2.0);
        painter.drawRoundedRect(QRectF(rect()), corner, corner);
    }
    // The image and title inside the margins; in a button sized smaller than that (a symbol of a fixed size), in its
    // middle. Drawn here rather than by the style, which would take the colours of any style sheet around the button.
    const QSize margins(2 * sideMargin, 2 * endMargin);
    const QSize room = (size() - margins).expandedTo(sizeHint() - margins);
    const QRect label(QPoint((width() - room.width()) / 2, (height() - room.height()) / 2), room);
    const QSize symbol = icon().isNull() ? QSize(0, 0) : iconSize();
    // A title too wide for the button is drawn smaller, down to the smallest fitting size, and only then shortened
    // with an ellipsis, so that the button's edges never cut into its letters.
    QString words = text();
    QFont wordsFont = font();
    if (!words.isEmpty()) {
        const int roomForWords = width() - 2 * sideMargin - (symbol.isEmpty() ? 0 : symbol.width() + 4);
        const auto widthOf = [&words](const QFont &font) {
            return int(std::ceil(QFontMetricsF(font).size(Qt::TextShowMnemonic, words).width()));
        };
        if (widthOf(font()) > roomForWords) {
            wordsFont = UIFont::fittingLine(font(), words, roomForWords);
            if (widthOf(wordsFont) > roomForWords)
                words = QFontMetrics(wordsFont).elidedText(words, Qt::ElideRight, std::max(0, roomForWords),
                                                           Qt::TextShowMnemonic);
        }
    }
    const int wordsWidth =
        words.isEmpty() ? 0 : int(std::ceil(QFontMetricsF(wordsFont).size(Qt::TextShowMnemonic, words).width()));
    const int together = symbol.width() + (symbol.isEmpty() || words.isEmpty() ? 0 : 4) + wordsWidth;
    int left = label.left() + (label.width() - together) / 2;
    if (!symbol.isEmpty()) {
        const QPixmap pixmap = icon().pixmap(symbol, devicePixelRatio(), isEnabled() ? QIcon::Normal : QIcon::Disabled);
        painter.drawPixmap(QRect(QPoint(left, label.top() + (label.height() - symbol.height()) / 2), symbol), pixmap);
        left += symbol.width() + 4;
    }
    if (!words.isEmpty()) {
        painter.setFont(wordsFont);
        painter.setPen(titleColor(state));
        painter.drawText(QRect(left, label.top(), label.right() + 1 - left, label.height()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, words);
    }
    if (hasFocus() && focusRing.isValid()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(focusRing, 2));
        painter.setBrush(Qt::NoBrush);
        const double corner = std::min(radius, std::min(width(), height()) / 2.0);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), std::max(0.0, corner - 1),
                                std::max(0.0, corner - 1));
    } else if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

void UIButton::setFocusRingColor(const QColor &color)
{
    focusRing = color;
    update();
}
