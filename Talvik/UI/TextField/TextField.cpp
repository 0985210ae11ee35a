/*
 * Draws a padded text field and a text view on layers, the field's border and fill following its
 * focus and enabled state. A read-only field also fits its text: fitText first tries smaller fonts
 * and, when none is small enough, turns on wraps at full size, after which sizeHint and paintEvent
 * take their lines from wrappedLines. ownFont holds the font set from outside, apart from the
 * shrunk one in use, and the fitting flag keeps the two from being mixed up.
 */
#include "Talvik/UI/TextField/TextField.h"

#include "Core/Module/Defaults/Defaults.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Platform/UI/UILayer.h"
#include "Talvik/UI/Font/UIFontStyle.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <QResizeEvent>
#include <QTextLayout>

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

// Measured with ownFont, not the shrunk font, so shrinking leaves the height alone. With a font
// height of 20 and a line spacing of 22, three lines need 20 + 2 * 22 + 2 * 10 = 84; fixedHeight
// is the lower limit.
QSize TextField::sizeHint() const
{
    const QFontMetrics metrics(ownFont);
    const int lines = wraps ? int(wrappedLines(textRoom()).size()) : 1;
    const int text = metrics.height() + (lines - 1) * metrics.lineSpacing() + 2 * topBottomPadding;
    return QSize(UITextField::sizeHint().width(), std::max(fixedHeight, text));
}

QStringList TextField::shownLines() const
{
    return wraps ? wrappedLines(textRoom()) : QStringList{text()};
}

// A field 300 wide leaves 300 - 24 - 4 = 272. It can be zero or negative in a very narrow field.
int TextField::textRoom() const
{
    // The room a line edit leaves for its text: the margins, and a little it keeps at each side.
    return width() - 2 * sidePadding - 4;
}

QStringList TextField::wrappedLines(int room) const
{
    // An address breaks after its "@" and its dots where it can, inside a word only where it must.
    constexpr QChar breakHere(0x200B);
    QString shown = text();
    // A zero-width space after each of these characters gives the layout a place to break without
    // changing how the text looks.
    shown.replace(QLatin1Char('@'), QStringLiteral("@\u200B")).replace(QLatin1Char('.'), QStringLiteral(".\u200B"));
    QTextLayout layout(shown, ownFont);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A line width of at least 1 keeps the layout going when there is no room.
        line.setLineWidth(std::max(1, room));
        // The added break marks are taken out again, so the lines hold only the field's own
        // characters.
        lines << shown.mid(line.textStart(), line.textLength()).remove(breakHere);
    }
    layout.endLayout();
    return lines;
}

void TextField::paintEvent(QPaintEvent *event)
{
    // QLineEdit draws a single line, so wrapped text is painted below without it.
    if (!wraps) {
        UITextField::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setFont(ownFont);
    painter.setPen(palette().color(QPalette::Text));
    const QFontMetrics metrics(ownFont);
    const QStringList lines = wrappedLines(textRoom());
    const int height = metrics.height() + int(lines.size() - 1) * metrics.lineSpacing();
    // Centres the whole block: two lines with a height of 20 and a spacing of 22 make 42, so in a
    // field 60 high the first starts at 9.
    int top = (this->height() - height) / 2;
    for (const QString &line : lines) {
        // The extra 2 is half of the 4 that textRoom() takes off for the line edit's own gap.
        painter.drawText(QRect(sidePadding + 2, top, textRoom(), metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         line);
        top += metrics.lineSpacing();
    }
}

// The minimum height equals the preferred one, so a layout cannot squeeze wrapped lines together.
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
        // Reached only for a font set from outside; a shrunk font set by fitText would otherwise
        // become the new full size, and the text could never grow back.
        ownFont = font();
        fitText();
        updateGeometry();
    } else if (event->type() == QEvent::ReadOnlyChange) {
        // Only a read-only field is fitted, so making it editable brings back the full font and a
        // single line.
        fitText();
    }
}

void TextField::resizeEvent(QResizeEvent *event)
{
    UITextField::resizeEvent(event);
    fitText();
}

// Starts from ownFont each time, so a shorter text or a wider field lets the font grow again.
void TextField::fitText()
{
    QFont drawn = ownFont;
    bool wrapping = false;
    // The app's text styles are sized in pixels.
    const int full = ownFont.pixelSize();
    // pixelSize() is -1 for a font sized in points, which is then left as it is.
    if (isReadOnly() && full > 0 && width() > 0) {
        const int room = textRoom();
        wrapping = true;
        // Tries whole pixel sizes from the largest down and stops at the first that fits. If
        // minimumScale were 0.75, a 16 px font would be tried at 16, 15, 14, 13 and 12.
        for (int size = full; size >= qRound(full * minimumScale); --size) {
            drawn.setPixelSize(size);
            if (QFontMetrics(drawn).horizontalAdvance(text()) <= room) {
                wrapping = false;
                break;
            }
        }
        // Even the smallest size was too wide, so the text wraps at full size instead of staying
        // small.
        if (wrapping)
            drawn = ownFont;
    }
    // The field's height follows the number of lines.
    const qsizetype lines = shownLines().size();
    wraps = wrapping;
    if (lines != shownLines().size()) {
        updateGeometry();
        update();
    } else if (wraps) {
        update();
    }
    if (drawn == font())
        return;
    // setFont sends the font change event before it returns, so the flag has to be up around the
    // call.
    fitting = true;
    setFont(drawn);
    fitting = false;
}

// Each of the three looks sets border width, border colour and fill together, so one can follow
// another with nothing left over.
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

// No colour gives a transparent border that is still 1 wide.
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

// Switching it off sets radius and border to zero; it does not bring back values the layer had
// before.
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
