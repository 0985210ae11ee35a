#include "Core/Module/Banner/Banner.h"

#include "Core/Application/Enum/ProgramKind.h"
#include "Core/Module/Layout/Layout.h"
#include "Core/Queue/MainQueue.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Core/UI/Generic/View/UIViewControllerExt.h"
#include "Platform/Foundation/Guarded.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UIScrollView.h"
#include "Platform/UI/UIView.h"
#include "Platform/UI/UIViewController.h"
#include "Platform/UI/UIWindow.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QLabel>
#include <QPainter>

#include <cmath>

Banner::Banner(const QString &text, const std::optional<QColor> &color)
    : color(color.value_or(UIColor::bannerRed()))
{
    label()->setText(text);
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

QLabel *Banner::label()
{
    if (!textLabel) {
        textLabel = new QLabel(this);
        // Banners carry the backend's messages and people's names.
        textLabel->setTextFormat(Qt::PlainText);
        textLabel->setWordWrap(true);
        textLabel->setAlignment(Qt::AlignCenter);
        textLabel->setFont(UIFont::preferredFont(UIFont::TextStyle::body));
        QPalette palette = textLabel->palette();
        palette.setColor(QPalette::WindowText, Qt::white);
        textLabel->setPalette(palette);
    }
    return textLabel;
}

void Banner::present(UIViewController *on, std::optional<double> duration)
{
    if (ProgramKindExt::current() == ProgramKind::shareExtension) {
        deleteLater();
        return;
    }
    // With no screen named, the topmost one is taken on the turn the banner is placed: a screen that says why it
    // closes and closes at once has left by then, and the banner goes on the screen that stays.
    const bool topmost = on == nullptr;
    QPointer<QWidget> named = on ? on->view() : nullptr;
    const double seconds = duration.value_or(defaultDuration);
    MainQueue::async(Platform::guarded(this, [this, topmost, named, seconds]() {
        QWidget *view = topmost ? topmostView() : named.data();
        // The screen may close before the next turn: the banner then goes with it, or was never placed.
        if (!view) {
            deleteLater();
            return;
        }
        setParent(view);
        view->installEventFilter(this);
        // A list's scroll bar coming or going changes the banner's width.
        if (auto *list = qobject_cast<QAbstractScrollArea *>(UIViewExt::layoutGuide(view)))
            list->viewport()->installEventFilter(this);
        enter(seconds);
    }));
}

QWidget *Banner::topmostView()
{
    if (auto window = UIApplication::shared().keyWindow())
        if (auto root = window->rootViewController())
            return UIViewControllerExt::topmostViewController(*root).view();
    return nullptr;
}

int Banner::heightFor(int width) const
{
    return textLabel->heightForWidth(width - 2 * inset) + 2 * inset;
}

int Banner::widthOnScreen() const
{
    QWidget *view = UIViewExt::layoutGuide(parentWidget());
    // Over a list the banner keeps clear of the list's scroll bar, which would cover the ends of its lines.
    if (auto *list = qobject_cast<QAbstractScrollArea *>(view))
        return list->viewport()->geometry().right() + 1;
    return view->width();
}

void Banner::place(double y)
{
    const int width = widthOnScreen();
    const int height = heightFor(width);
    setGeometry(0, int(std::lround(y)), width, height);
    textLabel->setGeometry(inset, inset, width - 2 * inset, height - 2 * inset);
}

void Banner::setTopEdge(double y)
{
    top = y;
    place(top);
}

// The slides move the top edge, not the frame: over a list each step gives the list its room, which resizes the
// list's viewport and places the banner again, at the edge the slide has reached.
void Banner::enter(double duration)
{
    UIViewExt::dropShadow(this, 2, 0.25f);
    setTopEdge(-heightFor(widthOnScreen()));
    UIViewExt::setAlpha(this, 0);
    show();
    makeRoom();
    raise();
    UIViewAnimation::animate(
        animationDuration,
        [this](UIAnimator &animator) {
            animator.setAlpha(this, 1);
            animator.setProperty(this, "top", 0.0);
        },
        // Nothing else moves a banner: its stay begins once it is in, however its slide ended.
        Platform::guarded(this, [this, duration](bool) {
            MainQueue::asyncAfter(std::optional<double>(duration * 1000),
                                  Platform::guarded(this, [this]() { leave(); }));
        }));
}

void Banner::leave()
{
    UIViewAnimation::animate(
        animationDuration,
        [this](UIAnimator &animator) {
            animator.setAlpha(this, 0);
            animator.setProperty(this, "top", double(-height()));
        },
        // However its slide ended, a banner that has left goes.
        Platform::guarded(this, [this](bool) {
            hide();
            deleteLater();
        }));
}

bool Banner::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && watched->isWidgetType()
        && (watched == parentWidget() || static_cast<QWidget *>(watched)->parentWidget() == parentWidget()))
        place(top);
    return QWidget::eventFilter(watched, event);
}

// A list's top holds what matters now (the feed's upload failure, say): the list starts below the lowest banner
// shown over it, following the banners as they slide in and out.
void Banner::makeRoom(bool leaving)
{
    auto *list = qobject_cast<UIScrollView *>(parentWidget());
    if (!list)
        return;
    int room = 0;
    for (const Banner *banner : list->findChildren<Banner *>(Qt::FindDirectChildrenOnly))
        if (!banner->isHidden() && !(leaving && banner == this))
            room = qMax(room, banner->geometry().bottom() + 1);
    if (room != list->topClearance())
        list->setTopClearance(room);
}

void Banner::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    makeRoom();
}

void Banner::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    makeRoom();
}

void Banner::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    makeRoom(true);
}

void Banner::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), color);
}
