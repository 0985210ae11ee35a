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
#include <QToolButton>

#include <algorithm>

namespace {

// The items' titles, the back button's and the bar's symbols follow the person's text size, as its title does.
constexpr int symbolSide = 24;

QFont itemFont()
{
    return UIFont::preferredFont(UIFont::TextStyle::caption1);
}

int scaledSymbolSide()
{
    return qRound(symbolSide * std::max(1.0, UIFont::fontScale()));
}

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
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(4);
    back = new QToolButton(this);
    back->setAutoRaise(true);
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
    title->setAlignment(Qt::AlignCenter);
    // The items keep their width; the title takes what is left and shortens itself to fit.
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    title->installEventFilter(this);
    back->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    title->setFont(UIFont::preferredFont(UIFont::TextStyle::headline));
    auto *leftSide = new QHBoxLayout;
    leftSide->addWidget(back);
    leftSide->addLayout(leftBox);
    leftSide->addStretch();
    auto *rightSide = new QHBoxLayout;
    rightSide->addStretch();
    rightSide->addLayout(rightBox);
    row->addLayout(leftSide, 1);
    row->addWidget(title, 2);
    row->addLayout(rightSide, 1);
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
    return title->font();
}

void UINavigationBar::setTitleFont(const QFont &font)
{
    title->setFont(font);
}

QString UINavigationBar::titleText() const
{
    return fullTitle;
}

void UINavigationBar::fitTitle()
{
    const QString shown = title->fontMetrics().elidedText(fullTitle, Qt::ElideRight, title->width());
    if (shown != title->text())
        title->setText(shown);
}

bool UINavigationBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == title && (event->type() == QEvent::Resize || event->type() == QEvent::FontChange))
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
    auto *button = new QToolButton(this);
    button->setAutoRaise(true);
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
    QFont font = itemFont();
    if (item->style() == UIBarButtonItem::Style::done)
        font.setWeight(QFont::DemiBold);
    button->setFont(font);
    const QColor color = item->tintColor().isValid() ? item->tintColor() : tint;
    // A colour for every state would paint a disabled item as an enabled one: it gets its own, paler one.
    QColor paler = color;
    paler.setAlphaF(0.35f);
    button->setStyleSheet(QStringLiteral("QToolButton { color: %1; border: none; } QToolButton:disabled { color: %2; }")
                              .arg(color.name(), paler.name(QColor::HexArgb)));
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

int UINavigationBar::heightForFontScale()
{
    // Taller by as much as its symbols grow: at the usual text size they leave ten points above and below.
    return barHeight - symbolSide + scaledSymbolSide();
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
    back->setText(QStringLiteral("\u2039 ")
                  + (backText.isEmpty() ? UISystemTexts::text(UISystemTexts::Word::back) : backText));
    back->setStyleSheet(QStringLiteral("QToolButton { color: %1; border: none; }").arg(tint.name()));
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
    fitTitle();
    title->setStyleSheet(QStringLiteral("color: %1;").arg(titleTextColor.name()));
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
