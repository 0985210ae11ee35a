#include "Platform/UI/UITabBarController.h"

#include "Platform/UI/UIFillView.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UIView.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The titles under the tab symbols: small, and growing with the person's text size as every other text does.
constexpr int titlePixels = 10;
// The least room kept between a title and its tab's edges.
constexpr int titleSideGap = 3;

int scaledTitlePixels()
{
    return UIFont::scaledLength(titlePixels);
}

int lineHeight(const QFont &base, int pixels)
{
    QFont font = base;
    font.setPixelSize(pixels);
    return QFontMetrics(font).height();
}

} // namespace

void UITabBarItem::setTitle(const QString &title)
{
    text = title;
    emit changed();
}

void UITabBarItem::setImage(const QIcon &image)
{
    icon = image;
    emit changed();
}

void UITabBarItem::setSelectedImage(const QIcon &image)
{
    selectedIcon = image;
    emit changed();
}

void UITabBarItem::setBadgeValue(const QString &value)
{
    badge = value;
    emit changed();
}

UITabBar::UITabBar(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(barHeight);
    row = new QHBoxLayout(this);
    row->setContentsMargins(0, 1, 0, 0);
    row->setSpacing(0);
}

void UITabBar::setItems(const std::vector<UITabBarItem *> &items)
{
    for (auto *item : entries)
        disconnect(item, nullptr, this, nullptr);
    for (auto *button : buttons)
        button->deleteLater();
    buttons.clear();
    entries = items;
    for (size_t i = 0; i < entries.size(); ++i) {
        auto *button = new QToolButton(this);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true);
        button->setIconSize(QSize(26, 26));
        // The tabs share the bar as refresh() sets their stretches, not by what their titles ask.
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
        button->setObjectName(QStringLiteral("tab%1").arg(i));
        connect(button, &QToolButton::clicked, this, [this, i]() { emit tapped(int(i)); });
        connect(entries[i], &UITabBarItem::changed, this, &UITabBar::refresh);
        row->addWidget(button);
        buttons.push_back(button);
    }
    refresh();
}

void UITabBar::setSelectedIndex(int index)
{
    selected = index;
    refresh();
}

void UITabBar::setTintColor(const QColor &color)
{
    tint = color;
    refresh();
}

void UITabBar::setUnselectedItemTintColor(const QColor &color)
{
    unselectedTint = color;
    refresh();
}

void UITabBar::setBarTintColor(const QColor &color)
{
    barTint = color;
    update();
}

QToolButton *UITabBar::buttonAt(int index) const
{
    return index >= 0 && size_t(index) < buttons.size() ? buttons[size_t(index)] : nullptr;
}

void UITabBar::refresh()
{
    std::vector<QString> texts;
    for (UITabBarItem *item : entries) {
        QString text = item->title();
        if (!item->badgeValue().isEmpty())
            text += QStringLiteral(" \u25cf") + item->badgeValue();
        texts.push_back(text);
    }
    // Every tab has an equal share of the bar while each title fits its share at the person's text size. Where one
    // does not, the tabs share the bar by their titles' widths, so that every title keeps that size; only where even
    // that is too little room does a title too wide for an equal share give up its enlargement.
    QFont scaled = titleFont;
    scaled.setPixelSize(scaledTitlePixels());
    const QFontMetrics scaledMetrics(scaled);
    const int share = buttons.empty() ? width() : width() / int(buttons.size());
    std::vector<int> needs;
    int needed = 0;
    bool allFit = true;
    for (const QString &text : texts) {
        // A pixel more than the title's room: the bar's width divided by the titles' shares rounds down.
        const int need = scaledMetrics.horizontalAdvance(text) + 2 * titleSideGap + 1;
        needs.push_back(need);
        needed += need;
        allFit = allFit && need <= share;
    }
    const bool byTitles = !allFit && needed <= width();
    for (size_t i = 0; i < buttons.size(); ++i) {
        UITabBarItem *item = entries[i];
        const bool on = int(i) == selected;
        const QString &text = texts[i];
        row->setStretchFactor(buttons[i], byTitles ? needs[i] : 1);
        buttons[i]->setText(text);
        buttons[i]->setIcon(on ? item->selectedImage() : item->image());
        // The size is measured and drawn with the one font, so that a title measured to fit is drawn so.
        QFont font = titleFont;
        font.setPixelSize(allFit || byTitles ? scaledTitlePixels() : fittedTitlePixels(text));
        if (buttons[i]->font() != font)
            buttons[i]->setFont(font);
        const QString sheet =
            QStringLiteral("QToolButton { color: %1; border: none; }").arg((on ? tint : unselectedTint).name());
        if (buttons[i]->styleSheet() != sheet)
            buttons[i]->setStyleSheet(sheet);
    }
    // Taller by as much as the titles' line grows.
    setFixedHeight(barHeight - lineHeight(font(), titlePixels) + lineHeight(font(), scaledTitlePixels()));
}

void UITabBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    refresh();
}

void UITabBar::setTitleFont(const QFont &font)
{
    titleFont = font;
    refresh();
}

int UITabBar::fittedTitlePixels(const QString &text) const
{
    // A title too wide for its share of a narrow bar gives up its enlargement, down to its size at the usual text
    // size, rather than running into the next tab's.
    const int room = (buttons.empty() ? width() : width() / int(buttons.size())) - 2 * titleSideGap;
    QFont font = titleFont;
    int pixels = scaledTitlePixels();
    for (; pixels > titlePixels; --pixels) {
        font.setPixelSize(pixels);
        if (QFontMetrics(font).horizontalAdvance(text) <= room)
            break;
    }
    return pixels;
}

void UITabBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), barTint);
    painter.fillRect(QRect(0, 0, width(), 1), QColor(0, 0, 0, 50));
}

void UITabBarController::loadView()
{
    QVBoxLayout *column = nullptr;
    QWidget *root = UIViewExt::makeContainerRoot(column);
    stage = new UIFillView(root);
    tabBar()->setParent(root);
    bar->setVisible(!barHidden);
    column->addWidget(stage, 1);
    column->addWidget(bar);
    setView(root);
    connect(bar, &UITabBar::tapped, this, &UITabBarController::userSelect);
    refreshItems();
    if (auto shown = selectedViewController()) {
        QWidget *view = shown->view();
        view->setParent(stage);
        view->show();
    }
}

UITabBar *UITabBarController::tabBar()
{
    if (!bar)
        bar = new UITabBar;
    return bar;
}

void UITabBarController::setTabBarHidden(bool hidden)
{
    barHidden = hidden;
    if (bar)
        bar->setVisible(!hidden);
}

std::vector<UIViewController *> UITabBarController::childrenOnScreen() const
{
    if (auto shown = selectedViewController())
        return {shown.get()};
    return {};
}

UIViewController::Ptr UITabBarController::selectedViewController() const
{
    return selected >= 0 && size_t(selected) < tabs.size() ? tabs[size_t(selected)] : nullptr;
}

void UITabBarController::setViewControllers(std::vector<Ptr> controllers)
{
    Ptr old = selectedViewController();
    for (const auto &tab : tabs)
        if (std::find(controllers.begin(), controllers.end(), tab) == controllers.end()) {
            if (tab == old && isOnScreen()) {
                tab->beginAppearanceTransition(false, false);
                tab->endAppearanceTransition();
            }
            if (QWidget *view = tab->viewIfLoaded())
                view->setParent(nullptr);
            tab->removeFromParent();
        }
    tabs = std::move(controllers);
    for (const auto &tab : tabs)
        addChild(tab);
    refreshItems();
    const auto kept = std::find(tabs.begin(), tabs.end(), old);
    selected = -1;
    select(kept != tabs.end() ? int(kept - tabs.begin()) : (tabs.empty() ? -1 : 0), false);
}

void UITabBarController::setSelectedIndex(int index)
{
    select(index, false);
}

void UITabBarController::setSelectedViewController(const Ptr &controller)
{
    auto found = std::find(tabs.begin(), tabs.end(), controller);
    if (found != tabs.end())
        select(int(found - tabs.begin()), false);
}

void UITabBarController::userSelect(int index)
{
    if (index < 0 || size_t(index) >= tabs.size())
        return;
    Ptr target = tabs[size_t(index)];
    auto watcher = tabDelegate.lock();
    if (watcher && !watcher->shouldSelect(*this, *target))
        return;
    select(index, true);
    if (watcher)
        watcher->didSelect(*this, *target);
}

void UITabBarController::select(int index, bool)
{
    if (index < -1 || index >= int(tabs.size()) || index == selected)
        return;
    Ptr from = selectedViewController();
    selected = index;
    Ptr to = selectedViewController();
    if (bar)
        bar->setSelectedIndex(selected);
    if (!isViewLoaded())
        return;
    const bool live = isOnScreen();
    QPointer<UIFillView> container = stage;
    UITransition::run(
        live ? from.get() : nullptr, live ? to.get() : nullptr, false, UITransition::Kind::none, stage,
        [to, container]() {
            if (!to || !container)
                return;
            UIViewExt::placeArriving(to->view(), container);
        },
        [from]() {
            if (from)
                if (QWidget *view = from->viewIfLoaded())
                    view->hide();
        },
        {});
}

void UITabBarController::refreshItems()
{
    if (!bar)
        return;
    std::vector<UITabBarItem *> items;
    for (const auto &tab : tabs)
        items.push_back(&tab->tabBarItem());
    bar->setItems(items);
    bar->setSelectedIndex(selected);
}
