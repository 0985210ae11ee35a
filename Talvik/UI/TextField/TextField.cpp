#include "Talvik/UI/TextField/TextField.h"

#include "Core/Module/Defaults/Defaults.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Platform/UI/UILayer.h"
#include "Talvik/UI/Font/UIFontStyle.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPalette>
#include <QResizeEvent>

#include <algorithm>

namespace {

constexpr int sidePadding = 12;
constexpr int topBottomPadding = 10;

} // namespace

TextField::TextField(QWidget *parent)
    : UITextField(parent)
{
    // The layer draws border and background; the field draws only its text.
    setFrame(false);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    setPalette(palette);
    setTextMargins(sidePadding, 0, sidePadding, 0);
    setFont(UIFont::body());
    ownFont = font();
    connect(this, &QLineEdit::textChanged, this, [this] { fitText(); });
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    UILayer::of(this)->setCornerRadius(4);
    displayDefault();
}

QSize TextField::sizeHint() const
{
    const int text = QFontMetrics(ownFont).height() + 2 * topBottomPadding;
    return QSize(UITextField::sizeHint().width(), std::max(fixedHeight, text));
}

QSize TextField::minimumSizeHint() const
{
    return QSize(UITextField::minimumSizeHint().width(), sizeHint().height());
}

void TextField::focusInEvent(QFocusEvent *event)
{
    UITextField::focusInEvent(event);
    displayFocused();
}

void TextField::focusOutEvent(QFocusEvent *event)
{
    UITextField::focusOutEvent(event);
    displayDefault();
}

void TextField::changeEvent(QEvent *event)
{
    UITextField::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        isEnabled() ? displayDefault() : displayDisabled();
    } else if (event->type() == QEvent::FontChange && !fitting) {
        ownFont = font();
        fitText();
        updateGeometry();
    } else if (event->type() == QEvent::ReadOnlyChange) {
        fitText();
    }
}

void TextField::resizeEvent(QResizeEvent *event)
{
    UITextField::resizeEvent(event);
    fitText();
}

void TextField::fitText()
{
    QFont drawn = ownFont;
    // The app's text styles are sized in pixels.
    const int full = ownFont.pixelSize();
    if (isReadOnly() && full > 0) {
        // The room a line edit leaves for its text: the margins, and a little it keeps at each side.
        const int room = width() - 2 * sidePadding - 4;
        for (int size = full; size >= qRound(full * minimumScale); --size) {
            drawn.setPixelSize(size);
            if (QFontMetrics(drawn).horizontalAdvance(text()) <= room)
                break;
        }
    }
    if (drawn == font())
        return;
    fitting = true;
    setFont(drawn);
    fitting = false;
}

void TextField::displayDefault()
{
    UILayer *layer = UILayer::of(this);
    layer->setBorderWidth(1);
    layer->setBorderColor(UIColor::textFieldBorderGray());
    layer->setBackgroundColor(Qt::white);
}

void TextField::displayFocused()
{
    UILayer *layer = UILayer::of(this);
    layer->setBorderWidth(2);
    layer->setBorderColor(Defaults::affiliate() == Affiliate::corvana ? UIColor::brandAccessible()
                                                                      : UIColor::textFieldFocusBorderPurple());
    layer->setBackgroundColor(Qt::white);
}

void TextField::displayDisabled()
{
    UILayer *layer = UILayer::of(this);
    layer->setBorderWidth(1);
    layer->setBorderColor(UIColor::textFieldBorderGray());
    layer->setBackgroundColor(UIColor::textFieldDisabledBackground());
}

TextView::TextView(QWidget *parent)
    : UITextView(parent)
{
    setFrameShape(QFrame::NoFrame);
    setFont(UIFont::body());
    // White inside the border, padding included; the layer paints it.
    viewport()->setAutoFillBackground(false);
    UILayer::of(this)->setBackgroundColor(Qt::white);
}

double TextView::cornerRadius() const
{
    const UILayer *layer = UILayer::find(this);
    return layer ? layer->cornerRadius() : 0;
}

void TextView::setCornerRadius(double radius)
{
    UILayer::of(this)->setCornerRadius(radius);
}

void TextView::setBorderColor(const std::optional<QColor> &color)
{
    border = color;
    UILayer *layer = UILayer::of(this);
    layer->setBorderColor(color.value_or(QColor(Qt::transparent)));
    layer->setBorderWidth(1);
}

void TextView::setPadding(bool value)
{
    padded = value;
    if (value)
        setViewportMargins(10, 15, 10, 15);
}

namespace UITextFieldExt {

QString trimmedText(const UITextField *field)
{
    return field ? field->text().trimmed() : QString();
}

void applyBrandingBorder(UITextField *field, bool enable)
{
    if (!field)
        return;
    UILayer *layer = UILayer::of(field);
    layer->setCornerRadius(enable ? 8 : 0);
    layer->setMasksToBounds(enable);
    layer->setBorderWidth(enable ? 2 : 0);
    layer->setBorderColor(enable ? UIColor::brand() : QColor(Qt::transparent));
}

} // namespace UITextFieldExt
