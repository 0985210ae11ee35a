#include "Platform/UI/UINavigationBar.h"

#include "Platform/UI/UIBarButtonItem.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UISystemTexts.h"
#include "Platform/UI/UIViewController.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QShortcut>
#include <QStyleOptionFocusRect>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QToolButton>

#include <algorithm>

namespace {

// Text in `color`, and in `disabled` while the widget is disabled. The palette is set only when it changes: the bar is
// rebuilt on every push, and each setting tells the widget and its children again.
void recolour(QWidget *widget, QPalette::ColorRole role, const QColor &color, const QColor &disabled)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Active, role, color);
    palette.setColor(QPalette::Inactive, role, color);
    palette.setColor(QPalette::Disabled, role, disabled);
    if (palette != widget->palette())
        widget->setPalette(palette);
}

// The room a bar item's title takes: the text with a space's width either side.
int barTextWidth(const QFontMetrics &metrics, const QString &text)
{
    return metrics.size(Qt::TextShowMnemonic, text).width() + 2 * metrics.horizontalAdvance(QLatin1Char(' '));
}

// A bar item: its title or symbol alone, with no panel around it whether hovered, pressed or not, and no more room
// than that takes.
class BarButton final : public QToolButton {
public:
    using QToolButton::QToolButton;

    // Shows a symbol as a character: as much room as a symbol drawn as a picture, unless the character takes more.
    bool symbolCharacter = false;

    QSize sizeHint() const override
    {
        const QFontMetrics metrics = fontMetrics();
        QSize contents;
        if (toolButtonStyle() != Qt::ToolButtonTextOnly)
            contents = iconSize();
        if (symbolCharacter) {
            contents = iconSize()
                           .expandedTo(metrics.tightBoundingRect(text()).size())
                           .expandedTo(QSize(metrics.horizontalAdvance(text()), 0));
        } else if (toolButtonStyle() != Qt::ToolButtonIconOnly) {
            const QSize text = metrics.size(Qt::TextShowMnemonic, this->text());
            contents = QSize(std::max(contents.width(), barTextWidth(metrics, this->text())),
                             std::max(contents.height(), text.height()));
        }
        return contents + QSize(3, 3);
    }

    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        QStyleOptionToolButton option;
        initStyleOption(&option);
        // An icon theme has its pictures in a few sizes, and a picture is never drawn larger than the size it comes
        // in: one smaller than the symbol's side at this text size is enlarged to it, so that it grows with the text
        // as the bar's other items do.
        if (!option.icon.isNull() && !option.iconSize.isEmpty()) {
            const qreal ratio = devicePixelRatioF();
            QPixmap picture = option.icon.pixmap(option.iconSize, ratio);
            const QSizeF drawn = picture.deviceIndependentSize();
            if (!picture.isNull() && drawn.width() < option.iconSize.width()
                && drawn.height() < option.iconSize.height()) {
                picture = picture.scaled(option.iconSize * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
                picture.setDevicePixelRatio(ratio);
                option.icon = QIcon(picture);
            }
        }
        painter.drawControl(QStyle::CE_ToolButtonLabel, option);
        if (hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
        }
    }
};

// The items' titles, the back button's and the bar's symbols follow the person's text size, as its title does; the
// symbols up to half as large again: larger, a bar full of them (six, three a side) leaves its title no room.
constexpr int symbolSide = 24;
constexpr double maximumSymbolGrowth = 1.5;

int scaledSymbolSide()
{
    return qRound(symbolSide * std::clamp(UIFont::fontScale(), 1.0, maximumSymbolGrowth));
}

QFont itemFont()
{
    return UIFont::preferredFont(UIFont::TextStyle::caption1);
}

// A symbol drawn as a character is as large as the symbols drawn as pictures beside it.
QFont itemFont(const UIBarButtonItem &item)
{
    QFont font = itemFont();
    if (item.isSymbolCharacter())
        font.setPixelSize(scaledSymbolSide());
    if (item.style() == UIBarButtonItem::Style::done)
        font.setWeight(QFont::DemiBold);
    return font;
}

// The title's room from the items either side: a picture or word right beside it would read as touching it.
constexpr int titleGap = 8;

// The font at the usual text size, which a title too long for its room falls back to before it is shortened.
QFont atUsualSize(QFont font)
{
    const double scale = std::max(1.0, UIFont::fontScale());
    if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, qRound(font.pixelSize() / scale)));
    else
        font.setPointSizeF(font.pointSizeF() / scale);
    return font;
}

// The back button's words; the button shows them after its chevron, or the chevron alone where they would leave the
// title too little room.
constexpr QChar backChevron(0x2039);

QColor &appearanceTint()
{
    static QColor color;
    return color;
}

QColor &appearanceBackground()
{
    static QColor color;
    return color;
}

// The bar's row: the left items from the left edge and the right items from the right edge, each as wide as they
// ask, and the title between them. The title is centred on the bar where it fits whole between the sides; otherwise
// it keeps as near the centre as the sides let it, and shortens itself when even all the room between them is too
// little. An empty side takes no room.
class BarRowLayout : public QLayout {
public:
    BarRowLayout(QWidget *bar, QLayout *left, QLabel *title, QLayout *right, std::function<int()> titleWidth)
        : QLayout(bar)
        , left(left)
        , right(right)
        , titleItem(new QWidgetItem(title))
        , titleWidth(std::move(titleWidth))
    {
        addChildLayout(left);
        addChildLayout(right);
        addChildWidget(title);
    }

    ~BarRowLayout() override
    {
        while (QLayoutItem *item = takeAt(0))
            delete item;
    }

    void addItem(QLayoutItem *) override { }
    int count() const override { return int(items().size()); }

    QLayoutItem *itemAt(int index) const override
    {
        const auto all = items();
        return index >= 0 && index < int(all.size()) ? all.at(std::size_t(index)) : nullptr;
    }

    QLayoutItem *takeAt(int index) override
    {
        QLayoutItem *taken = itemAt(index);
        if (taken == left)
            left = nullptr;
        else if (taken == right)
            right = nullptr;
        else if (taken == titleItem)
            titleItem = nullptr;
        return taken;
    }

    QSize sizeHint() const override
    {
        const QMargins margins = contentsMargins();
        const int title = titleWidth();
        int width = margins.left() + margins.right() + sideWidth(left) + sideWidth(right) + title;
        if (title > 0)
            width += (sideWidth(left) > 0 ? titleGap : 0) + (sideWidth(right) > 0 ? titleGap : 0);
        int height = 0;
        for (QLayoutItem *item : items())
            height = std::max(height, item->sizeHint().height());
        return {width, height + margins.top() + margins.bottom()};
    }

    QSize minimumSize() const override
    {
        const QMargins margins = contentsMargins();
        return {margins.left() + margins.right() + sideWidth(left) + sideWidth(right), 0};
    }

    void setGeometry(const QRect &rect) override
    {
        QLayout::setGeometry(rect);
        const QRect area = rect.marginsRemoved(contentsMargins());
        // The items keep their width: a side is cut only when the two of them are wider than the whole bar.
        const int leftWidth = std::min(sideWidth(left), area.width());
        const int rightWidth = std::min(sideWidth(right), area.width() - leftWidth);
        if (left)
            left->setGeometry(QRect(area.left(), area.top(), leftWidth, area.height()));
        if (right)
            right->setGeometry(QRect(area.right() + 1 - rightWidth, area.top(), rightWidth, area.height()));
        if (!titleItem)
            return;
        const int gap = titleGap;
        const int from = area.left() + leftWidth + (leftWidth > 0 ? gap : 0);
        const int to = area.right() + 1 - rightWidth - (rightWidth > 0 ? gap : 0);
        const int room = std::max(0, to - from);
        const int width = std::min(titleWidth(), room);
        const int centred = rect.left() + (rect.width() - width) / 2;
        const int x = std::clamp(centred, from, std::max(from, to - width));
        titleItem->setGeometry(QRect(x, area.top(), width, area.height()));
    }

private:
    std::vector<QLayoutItem *> items() const
    {
        std::vector<QLayoutItem *> all;
        for (QLayoutItem *item : {static_cast<QLayoutItem *>(left), titleItem, static_cast<QLayoutItem *>(right)})
            if (item)
                all.push_back(item);
        return all;
    }

    static int sideWidth(QLayout *side) { return side && !side->isEmpty() ? side->sizeHint().width() : 0; }

    QLayout *left;
    QLayout *right;
    QLayoutItem *titleItem;
    std::function<int()> titleWidth;
};

} // namespace

QColor UINavigationBar::appearanceTintColor()
{
    return appearanceTint();
}

void UINavigationBar::setAppearanceTintColor(const QColor &color)
{
    appearanceTint() = color;
}

QColor UINavigationBar::appearanceBackgroundColor()
{
    return appearanceBackground();
}

void UINavigationBar::setAppearanceBackgroundColor(const QColor &color)
{
    appearanceBackground() = color;
}

UINavigationBar::UINavigationBar(QWidget *parent)
    : QWidget(parent)
    , tint(appearanceTint().isValid() ? appearanceTint() : QColor(0x00, 0x7a, 0xff))
    , background(appearanceBackground())
{
    back = new BarButton(this);
    back->setToolButtonStyle(Qt::ToolButtonTextOnly);
    back->setObjectName(QStringLiteral("backButton"));
    connect(back, &QToolButton::clicked, this, [this]() {
        if (backAction)
            backAction();
    });
    // Alt+Left is the desktop's back: it belongs to the button, so it works exactly while the button shows.
    auto *backKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Left), back);
    connect(backKey, &QShortcut::activated, back, &QToolButton::click);
    leftBox = new QHBoxLayout;
    leftBox->setSpacing(4);
    rightBox = new QHBoxLayout;
    rightBox->setSpacing(4);
    title = new QLabel(this);
    // A title may be a person's name.
    title->setTextFormat(Qt::PlainText);
    title->setAlignment(Qt::AlignCenter);
    title->installEventFilter(this);
    back->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    fullTitleFont = UIFont::preferredFont(UIFont::TextStyle::headline);
    title->setFont(fullTitleFont);
    auto *leftSide = new QHBoxLayout;
    leftSide->setContentsMargins(0, 0, 0, 0);
    leftSide->setSpacing(4);
    leftSide->addWidget(back);
    leftSide->addLayout(leftBox);
    auto *rightSide = new QHBoxLayout;
    rightSide->setContentsMargins(0, 0, 0, 0);
    rightSide->setSpacing(4);
    rightSide->addLayout(rightBox);
    // The title asks for the room of its whole text, not of the shortened one it shows.
    auto *row = new BarRowLayout(this, leftSide, title, rightSide, [this]() {
        const QMargins margins = title->contentsMargins();
        return fullTitle.isEmpty() ? 0
                                   : QFontMetrics(fullTitleFont).horizontalAdvance(fullTitle) + margins.left()
                                         + margins.right() + 2 * title->margin() + 1;
    });
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(4);
    rebuild();
}

void UINavigationBar::setTintColor(const QColor &color)
{
    tint = color;
    rebuild();
}

void UINavigationBar::setBarTintColor(const QColor &color)
{
    barTint = color;
    update();
}

void UINavigationBar::setTranslucent(bool value)
{
    translucent = value;
    update();
}

void UINavigationBar::setShowsShadowLine(bool value)
{
    shadowLine = value;
    update();
}

void UINavigationBar::setBackgroundColor(const QColor &color)
{
    background = color;
    update();
}

void UINavigationBar::setEmptyBackgroundImage(bool value)
{
    emptyBackground = value;
    update();
}

void UINavigationBar::setTitleColor(const QColor &color)
{
    titleTextColor = color;
    rebuild();
}

QFont UINavigationBar::titleFont() const
{
    return fullTitleFont;
}

void UINavigationBar::setTitleFont(const QFont &font)
{
    fullTitleFont = font;
    fitBack();
    layout()->invalidate();
    fitTitle();
}

QString UINavigationBar::titleText() const
{
    return fullTitle;
}

void UINavigationBar::fitTitle()
{
    // At a larger text size a title too long for its room first gives up its enlargement, down to its size at the
    // usual text size; only then is it shortened.
    const int room = title->contentsRect().width();
    QFont font = fullTitleFont;
    const bool pixels = font.pixelSize() > 0;
    const double full = pixels ? font.pixelSize() : font.pointSizeF();
    const double smallest = full / std::max(1.0, UIFont::fontScale());
    // With the pixel to spare the title asks for: the advance is rounded, and a text a fraction wider than its room
    // would be shortened.
    for (double size = full; size > smallest && QFontMetrics(font).horizontalAdvance(fullTitle) + 1 > room;) {
        size = std::max(smallest, size - 1);
        if (pixels)
            font.setPixelSize(std::max(1, qRound(size)));
        else
            font.setPointSizeF(size);
    }
    if (font != title->font()) {
        fittingTitle = true;
        title->setFont(font);
        fittingTitle = false;
    }
    const QString shown = QFontMetrics(font).elidedText(fullTitle, Qt::ElideRight, room);
    if (shown != title->text())
        title->setText(shown);
}

void UINavigationBar::fitBack()
{
    const QString words = backText.isEmpty() ? UISystemTexts::text(UISystemTexts::Word::back) : backText;
    const QString full = QString(backChevron) + QLatin1Char(' ') + words;
    QString shown = full;
    // As the platform does: where the title would have to be shortened even at the usual text size, or the items
    // on the right would run off the bar's edge, the back button gives up its words first and keeps its chevron. The
    // title has the back button's side to itself: a screen with items on the left shows no back button.
    if (!back->isHidden()) {
        const QMargins margins = layout()->contentsMargins();
        int needs = margins.left() + barTextWidth(QFontMetrics(back->font()), full) + 3 + margins.right();
        if (!fullTitle.isEmpty()) {
            const QMargins titleMargins = title->contentsMargins();
            needs += titleGap + QFontMetrics(atUsualSize(fullTitleFont)).horizontalAdvance(fullTitle)
                     + titleMargins.left() + titleMargins.right() + 2 * title->margin() + 1;
        }
        // The items the bar has just made are shown only when the loop turns: their own sizes count, not the box's.
        for (int i = 0; i < rightBox->count(); ++i)
            if (const QWidget *item = rightBox->itemAt(i)->widget())
                needs += std::clamp(item->sizeHint().width(), item->minimumWidth(), item->maximumWidth())
                         + (i > 0 ? rightBox->spacing() : titleGap);
        if (needs > width())
            shown = QString(backChevron);
    }
    back->setAccessibleName(words);
    if (shown != back->text())
        back->setText(shown);
}

void UINavigationBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitBack();
}

bool UINavigationBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == title && !fittingTitle && (event->type() == QEvent::Resize || event->type() == QEvent::FontChange))
        fitTitle();
    return QWidget::eventFilter(watched, event);
}

void UINavigationBar::show(UINavigationItem *item, const QString &backTitle, bool showsBack)
{
    if (current)
        disconnect(current, nullptr, this, nullptr);
    current = item;
    backText = backTitle;
    backShown = showsBack;
    if (current)
        connect(current, &UINavigationItem::changed, this, &UINavigationBar::rebuild);
    rebuild();
}

QWidget *UINavigationBar::widgetFor(const std::shared_ptr<UIBarButtonItem> &item)
{
    if (QWidget *custom = item->customView()) {
        custom->setParent(this);
        // Room for what it shows, unless it has a width of its own (a round profile picture): its picture may be
        // larger than the view.
        if (custom->minimumWidth() != custom->maximumWidth())
            custom->setMinimumWidth(custom->sizeHint().width());
        custom->show();
        return custom;
    }
    auto *button = new BarButton(this);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    button->setText(item->title());
    button->setIcon(item->image());
    button->setIconSize(QSize(scaledSymbolSide(), scaledSymbolSide()));
    button->setToolButtonStyle(item->image().isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
    button->setEnabled(item->isEnabled());
    const auto name = [button](const UIBarButtonItem &item) {
        button->setAccessibleName(item.accessibilityLabel());
        button->setToolTip(item.accessibilityLabel());
    };
    name(*item);
    button->setFont(itemFont(*item));
    button->symbolCharacter = item->isSymbolCharacter();
    const QColor color = item->tintColor().isValid() ? item->tintColor() : tint;
    // A colour for every state would paint a disabled item as an enabled one: it gets its own, paler one.
    QColor paler = color;
    paler.setAlphaF(0.35f);
    recolour(button, QPalette::ButtonText, color, paler);
    if (item->width() > 0)
        button->setFixedWidth(item->width());
    std::weak_ptr<UIBarButtonItem> weak = item;
    connect(button, &QToolButton::clicked, item.get(), [weak]() {
        if (auto locked = weak.lock())
            locked->trigger();
    });
    // A title, image, name or enabled state set after the bar was built shows at once.
    connect(item.get(), &UIBarButtonItem::changed, button, [button, weak, name]() {
        if (auto locked = weak.lock()) {
            button->setFont(itemFont(*locked));
            button->symbolCharacter = locked->isSymbolCharacter();
            button->setText(locked->title());
            button->setIcon(locked->image());
            button->setToolButtonStyle(locked->image().isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
            button->setEnabled(locked->isEnabled());
            name(*locked);
        }
    });
    item->setView(button);
    made.push_back(button);
    return button;
}

int UINavigationBar::itemSideForFontScale(int side)
{
    return side - symbolSide + scaledSymbolSide();
}

int UINavigationBar::heightForFontScale()
{
    // Taller by as much as a symbol would grow with the text, had its growth no bound: the item titles and the
    // title are as tall as the text makes them. At the usual text size the symbols leave ten points above and below.
    return barHeight - symbolSide + UIFont::scaledLength(symbolSide);
}

void UINavigationBar::rebuild()
{
    setFixedHeight(heightForFontScale());
    // Out of sight at once, with what is drawn over them; they are deleted when the loop turns.
    for (QWidget *widget : made) {
        widget->hide();
        widget->deleteLater();
    }
    made.clear();
    for (QHBoxLayout *box : {leftBox, rightBox})
        while (QLayoutItem *entry = box->takeAt(0)) {
            if (entry->widget() && entry->widget()->parentWidget() == this)
                entry->widget()->hide();
            delete entry;
        }
    const auto left = current ? current->leftBarButtonItems() : std::vector<std::shared_ptr<UIBarButtonItem>>{};
    const auto right = current ? current->rightBarButtonItems() : std::vector<std::shared_ptr<UIBarButtonItem>>{};
    const bool backVisible = backShown && left.empty() && !(current && current->hidesBackButton());
    back->setVisible(backVisible);
    back->setFont(itemFont());
    recolour(back, QPalette::ButtonText, tint, tint);
    // Tab follows what the eye does: the bar's buttons from left to right, before the screen below (which was put in
    // the window earlier than these buttons).
    QWidget *previous = back;
    const auto add = [&](QHBoxLayout *box, const std::shared_ptr<UIBarButtonItem> &item) {
        QWidget *widget = widgetFor(item);
        box->addWidget(widget);
        QWidget::setTabOrder(previous, widget);
        previous = widget;
    };
    for (const auto &item : left)
        add(leftBox, item);
    for (const auto &item : right)
        add(rightBox, item);
    QWidget *custom = current ? current->titleView() : nullptr;
    fullTitle = current && !custom ? current->title() : QString();
    fitBack();
    layout()->invalidate();
    fitTitle();
    recolour(title, QPalette::WindowText, titleTextColor, titleTextColor);
}

void UINavigationBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (background.isValid())
        painter.fillRect(rect(), background);
    if (!emptyBackground) {
        QColor fill = barTint;
        if (translucent && fill.alpha() == 255)
            fill.setAlpha(250);
        painter.fillRect(rect(), fill);
    }
    if (shadowLine)
        painter.fillRect(QRect(0, this->height() - 1, width(), 1), QColor(0, 0, 0, 50));
}
