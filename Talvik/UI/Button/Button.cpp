#include "Talvik/UI/Button/Button.h"

#include "Core/Queue/MainQueue.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Platform/Foundation/Guarded.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UIImageView.h"
#include "Platform/UI/UILayer.h"
#include "Talvik/UI/Extension/CGPointExt.h"
#include "Talvik/UI/Extension/UIImageViewExt.h"
#include "Talvik/UI/Font/UIFontStyle.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int iconSide = 20;
constexpr int horizontalPadding = 20;
constexpr int verticalPadding = 12;
// The usual height of the app's buttons; a taller title (a larger text size) makes the button taller.
constexpr int buttonMinimumHeight = 48;
constexpr int textFlags = Qt::AlignCenter | Qt::TextWordWrap;

// The platform's grey.
QColor platformGray()
{
    return QColor::fromRgbF(0.5, 0.5, 0.5);
}

} // namespace

Button::Button(QWidget *parent)
    : UIButton(parent)
{
    setFocusPolicy(Qt::TabFocus);
    // Not a fixed height, so a wrapped title gets the height it needs; the maximum height keeps to what the title
    // needs at the current width, so a layout with room to spare does not stretch the button.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Until a style is named: a semibold text that follows the text size.
    setFont(UIFont::calloutSemibold());
    setBackgroundColor(background());
    setTitleText(titleTextColor);
    applyCornerRadius();
}

QColor Button::background() const
{
    const QColor color = UILayer::find(this) ? UILayer::find(this)->backgroundColor() : QColor();
    return color.isValid() ? color : UIColor::brand();
}

void Button::setBackground(const QColor &color)
{
    setBackgroundColor(color);
}

void Button::setBackgroundColor(const QColor &color)
{
    UILayer::of(this)->setBackgroundColor(color);
}

QColor Button::backgroundColor() const
{
    return UILayer::find(this) ? UILayer::find(this)->backgroundColor() : QColor();
}

void Button::setTitleText(const QColor &color)
{
    titleTextColor = color;
    setTitleColor(color, State::normal);
    // The disabled look is grey behind the same title colour, not a faded title.
    setTitleColor(color, State::disabled);
}

void Button::setTopColor(const std::optional<QColor> &color)
{
    firstColor = color;
    applyColorGradient();
}

void Button::setBottomColor(const std::optional<QColor> &color)
{
    secondColor = color;
    applyColorGradient();
}

void Button::setGradientAlpha(float alpha)
{
    gradientOpacity = alpha;
    applyColorGradient();
}

void Button::applyColorGradient()
{
    gradient(firstColor, CGPointExt::top, secondColor, CGPointExt::bottom, gradientAlpha(), false);
}

void Button::setTextStyle(const QString &name)
{
    UIFont::applyStyle(*this, styleName, name);
}

void Button::setApplyBrandingGradient(bool value)
{
    hasGradient = value;
    const auto removalsThen = gradientRemovals();
    MainQueue::async(Platform::guarded(this, [this, removalsThen] {
        if (!hasGradient) {
            removeGradient();
            return;
        }
        // A removal since the request (a disabled button) wins over it.
        if (gradientRemovals() != removalsThen || !isEnabled())
            return;
        gradient(UIColor::brandGradientTop(), CGPointExt::top, UIColor::brandGradientBottom(), CGPointExt::bottom,
                 gradientAlpha(), false);
    }));
}

void Button::setStylePrimary(bool value)
{
    primary = value;
    if (!value)
        changeStyleToSecondaryWithBranding();
}

void Button::changeStyleToSecondaryWithBranding()
{
    applySecondaryStyle(UIColor::brand());
}

void Button::applySecondaryStyle(const QColor &color)
{
    UILayer *layer = UILayer::of(this);
    layer->setBorderWidth(2);
    layer->setBorderColor(color);
    setTintColor(color);
    setBackgroundColor(Qt::white);
    setTitleColor(color, State::normal);
    // The white title of the primary look would vanish on the white background of a disabled outlined button.
    setTitleColor(color, State::disabled);
    for (auto *image : findChildren<UIImageView *>(QString(), Qt::FindDirectChildrenOnly))
        UIImageViewExt::setTint(image, color);
}

void Button::toggleDisabled(bool disabled)
{
    setEnabled(!disabled);
    if (disabled) {
        setBackground(platformGray());
        removeGradient();
        shadow.color = Qt::transparent;
    } else {
        setBackground(UIColor::brand());
        setApplyBrandingGradient(true);
        shadow.color = Qt::black;
    }
    applyShadow();
}

void Button::addShadow(double radius, const QColor &color, const QSizeF &offset, float opacity)
{
    shadow.radius = radius;
    shadow.color = color;
    shadow.offset = offset;
    shadow.opacity = opacity;
    applyShadow();
}

void Button::applyShadow()
{
    UILayer *layer = UILayer::of(this);
    if (shadow.opacity <= 0 || shadow.color.alpha() == 0) {
        layer->removeShadow();
        return;
    }
    QColor color = shadow.color;
    color.setAlphaF(color.alphaF() * shadow.opacity);
    layer->setShadow(color, QPointF(shadow.offset.width(), shadow.offset.height()), shadow.radius * 2);
}

UIImageView *&Button::slot(Place place)
{
    switch (place) {
    case Place::top:
        return topImage;
    case Place::bottom:
        return bottomImage;
    case Place::leading:
        return leadingImage;
    case Place::trailing:
        break;
    }
    return trailingImage;
}

UIImage Button::topIcon() const
{
    return topImage ? topImage->image() : UIImage();
}
UIImage Button::bottomIcon() const
{
    return bottomImage ? bottomImage->image() : UIImage();
}
UIImage Button::leadingIcon() const
{
    return leadingImage ? leadingImage->image() : UIImage();
}
UIImage Button::trailingIcon() const
{
    return trailingImage ? trailingImage->image() : UIImage();
}
void Button::setTopIcon(const UIImage &image)
{
    placeIcon(Place::top, image);
}
void Button::setBottomIcon(const UIImage &image)
{
    placeIcon(Place::bottom, image);
}
void Button::setLeadingIcon(const UIImage &image)
{
    placeIcon(Place::leading, image);
}
void Button::setTrailingIcon(const UIImage &image)
{
    placeIcon(Place::trailing, image);
}

UIImageView *Button::imageView(const UIImage &image)
{
    auto *view = new UIImageView(image, this);
    view->setContentMode(UIImageView::ContentMode::scaleAspectFit);
    view->resize(image.isNull() ? QSize(0, 0) : image.size());
    view->hide();
    return view;
}

void Button::placeIcon(Place place, const UIImage &image)
{
    UIImageView *&view = slot(place);
    if (!view && !image.isNull())
        view = imageView(image);
    // The frame the image view had before this icon: the image's own size when it is new.
    const int widthBefore = view ? view->width() : 0;
    set(image, view);
    if (place == Place::leading)
        setTitleEdgeInsets(QMargins(image.isNull() ? 0 : widthBefore + 16, 0, 0, 0));
    else if (place == Place::trailing)
        setTitleEdgeInsets(QMargins(image.isNull() ? 0 : -8 - widthBefore, 0, 0, 0));
    updateGeometry();
    layoutIcons();
}

void Button::set(const UIImage &image, UIImageView *view)
{
    if (!view)
        return;
    if (!image.isNull()) {
        view->setFixedSize(iconSide, iconSide);
        view->setImage(image);
        view->show();
        if (tintColor().isValid())
            UIImageViewExt::setTint(view, tintColor());
    } else {
        // A cleared icon leaves the button, and with it its placement.
        view->setFixedSize(0, 0);
        view->hide();
        view->setImage(UIImage());
    }
}

void Button::setTitleEdgeInsets(const QMargins &insets)
{
    titleInsets = insets;
    fitHeight();
    updateGeometry();
    layoutIcons();
    update();
}

int Button::verticalExtra() const
{
    int extra = 0;
    for (const UIImageView *view : {topImage, bottomImage})
        if (view && !view->isHidden())
            extra += iconSide + 4;
    return extra;
}

QFont Button::titleFont(int width) const
{
    return UIFont::fittingWords(font(), currentTitle(), width);
}

QString Button::shownTitle(int width) const
{
    return UIFont::wrappingWords(currentTitle(), QFontMetrics(titleFont(width)), width);
}

QSize Button::titleSize(int width) const
{
    const QFontMetrics metrics(titleFont(width));
    const QString text = currentTitle().isEmpty() ? QStringLiteral(" ") : shownTitle(width);
    return metrics.boundingRect(QRect(0, 0, std::max(1, width), 10000), textFlags, text).size();
}

int Button::titleWidth() const
{
    const int horizontalInsets = std::abs(titleInsets.left()) + std::abs(titleInsets.right());
    return std::max(1, width() - 2 * horizontalPadding - horizontalInsets);
}

QSize Button::sizeHint() const
{
    const QFontMetrics metrics(font());
    const int horizontalInsets = std::abs(titleInsets.left()) + std::abs(titleInsets.right());
    const int width = metrics.horizontalAdvance(currentTitle()) + 2 * horizontalPadding + horizontalInsets + 2;
    return QSize(width, heightForWidth(width));
}

QSize Button::minimumSizeHint() const
{
    // Room for the widest word at the smallest size a title shrinks to: a word is never cut.
    const int horizontalInsets = std::abs(titleInsets.left()) + std::abs(titleInsets.right());
    const QFontMetrics smallest(UIFont::fittingWords(font(), currentTitle(), 1));
    const int word = UIFont::widestWordPart(currentTitle(), smallest, 0);
    return QSize(std::max(buttonMinimumHeight, word + 2 * horizontalPadding + horizontalInsets + 2),
                 buttonMinimumHeight);
}

int Button::oneLineHeight() const
{
    const int oneLine =
        QFontMetrics(font()).boundingRect(QRect(0, 0, 10000, 10000), textFlags, QStringLiteral(" ")).height();
    return std::max(buttonMinimumHeight, oneLine + 2 * verticalPadding + verticalExtra());
}

int Button::heightForWidth(int width) const
{
    const int horizontalInsets = std::abs(titleInsets.left()) + std::abs(titleInsets.right());
    const QSize text = titleSize(width - 2 * horizontalPadding - horizontalInsets);
    // A title drawn smaller to keep a word whole still has the height of a line at its own size: a narrower button is
    // never less tall than a wider one, and a button measured before it had its width is never held too low.
    return std::max(oneLineHeight(), text.height() + 2 * verticalPadding + verticalExtra());
}

double Button::pillRadius() const
{
    // A pill on one line; a title wrapped onto more lines keeps the one-line button's round ends instead of making
    // the button an ellipse.
    return std::min(height(), oneLineHeight()) / 2.0;
}

void Button::setCornerRadius(double radius)
{
    chosenRadius = radius;
    applyCornerRadius();
}

void Button::applyCornerRadius()
{
    UILayer::of(this)->setCornerRadius(chosenRadius.value_or(pillRadius()));
}

QRect Button::titleRect() const
{
    const int available = titleWidth();
    const QSize text = titleSize(available);
    // Icons above and below the title take their room in the middle of the button with it.
    int top = 0, bottom = 0;
    if (topImage && !topImage->isHidden())
        top = iconSide + 4;
    if (bottomImage && !bottomImage->isHidden())
        bottom = iconSide + 4;
    const QPointF center(width() / 2.0 + (titleInsets.left() - titleInsets.right()) / 2.0,
                         height() / 2.0 + (top - bottom) / 2.0 + (titleInsets.top() - titleInsets.bottom()) / 2.0);
    const QSize shown(std::min(text.width(), available), text.height());
    return QRect(int(center.x() - shown.width() / 2.0), int(center.y() - shown.height() / 2.0), shown.width(),
                 shown.height());
}

void Button::layoutIcons()
{
    const QRect title = titleRect();
    const int cx = width() / 2, cy = height() / 2;
    if (topImage && !topImage->isHidden())
        topImage->move(cx - iconSide / 2, title.top() - 4 - iconSide);
    if (bottomImage && !bottomImage->isHidden())
        bottomImage->move(cx - iconSide / 2, title.bottom() + 1 + 4);
    if (leadingImage && !leadingImage->isHidden())
        leadingImage->move(title.left() - 16 - iconSide, cy - iconSide / 2);
    if (trailingImage && !trailingImage->isHidden())
        trailingImage->move(title.right() + 1 + 8, cy - iconSide / 2);
}

void Button::paintEvent(QPaintEvent *)
{
    // Background and gradient come from the layer; the title is drawn here above them.
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double radius = std::min(UILayer::of(this)->cornerRadius(), height() / 2.0);
    if (isDown()) {
        // Pressed: the whole pill a shade darker, as the platform dims a highlighted button.
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 30));
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
    }
    // The state's image (a round control's symbol): in the middle, or ahead of a title.
    if (!icon().isNull()) {
        const QSize symbol = iconSize();
        const QRect title = titleRect();
        const QPoint at = currentTitle().isEmpty()
                              ? QPoint((width() - symbol.width()) / 2, (height() - symbol.height()) / 2)
                              : QPoint(title.left() - 4 - symbol.width(), title.center().y() - symbol.height() / 2);
        painter.drawPixmap(QRect(at, symbol),
                           icon().pixmap(symbol, devicePixelRatio(), isEnabled() ? QIcon::Normal : QIcon::Disabled));
    }
    // A word too wide for the button draws the title smaller rather than losing its ends.
    painter.setFont(titleFont(titleWidth()));
    painter.setPen(titleColor(currentState()));
    painter.drawText(titleRect(), textFlags, shownTitle(titleWidth()));
    if (hasFocus()) {
        QPen ring(UIColor::brandAccessible(), 2);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(ring);
        const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
        painter.drawRoundedRect(r, radius - 1, radius - 1);
    }
}

void Button::fitHeight()
{
    if (hasFixedHeight())
        return;
    const int needed = heightForWidth(width());
    if (maximumHeight() != needed)
        setMaximumHeight(needed);
}

void Button::resizeEvent(QResizeEvent *event)
{
    UIButton::resizeEvent(event);
    fitHeight();
    applyCornerRadius();
    layoutIcons();
}

void Button::didRefresh()
{
    fitHeight();
    updateGeometry();
    layoutIcons();
}

void Button::changeEvent(QEvent *event)
{
    UIButton::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        applyCornerRadius();
        fitHeight();
        updateGeometry();
        layoutIcons();
    }
}
