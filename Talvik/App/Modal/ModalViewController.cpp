#include "Talvik/App/Modal/ModalViewController.h"

#include "Platform/Foundation/Guarded.h"
#include "Platform/UI/UIGestureRecognizer.h"
#include "Platform/UI/UILayer.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QPainter>

namespace {

// The dimmed background, black at 30 %. It covers the screen beneath for the keyboard as well: Tab and Backtab go
// round the controls on it only.
class DimmedView : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), QColor(0, 0, 0, int(0.3 * 255))); }

    bool focusNextPrevChild(bool next) override
    {
        QList<QWidget *> reachable;
        for (QWidget *at = nextInFocusChain(); at != this; at = at->nextInFocusChain())
            if (isAncestorOf(at) && at->isVisible() && at->isEnabled() && (at->focusPolicy() & Qt::TabFocus))
                reachable << at;
        if (reachable.isEmpty())
            return true;
        const qsizetype from = reachable.indexOf(QApplication::focusWidget());
        const qsizetype count = reachable.size();
        const qsizetype to = from < 0 ? (next ? 0 : count - 1) : (from + (next ? 1 : count - 1)) % count;
        reachable.at(to)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
};

} // namespace

void ModalViewController::prepare(ModalViewController &card, bool isCancellable)
{
    card.setModalPresentationStyle(UIModalPresentationStyle::custom);
    card.setModalTransitionStyle(UIModalTransitionStyle::crossDissolve);
    card.isCancellable = isCancellable;
}

void ModalViewController::loadView()
{
    setView(new DimmedView);
}

void ModalViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    QWidget *background = view();
    background->setAttribute(Qt::WA_TranslucentBackground);
    background->installEventFilter(this);
    // Only a click on the dimmed background itself counts, not one on the card or inside it.
    auto *tap = new UITapGestureRecognizer(Platform::guarded(this, [this](UIGestureRecognizer &gesture) {
        if (gesture.view() && !gesture.view()->childAt(gesture.location().toPoint()))
            didTapBackground();
    }));
    tap->attach(background);
}

void ModalViewController::viewDidAppear(bool animated)
{
    UIViewController::viewDidAppear(animated);
    // The keyboard comes to the card, so that Esc reaches it, and goes back where it was once the card is gone.
    if (keyboard.borrow(view()))
        view()->setFocus(Qt::OtherFocusReason);
}

void ModalViewController::viewDidDisappear(bool animated)
{
    UIViewController::viewDidDisappear(animated);
    keyboard.giveBack();
}

void ModalViewController::didTapBackground()
{
    if (isCancellable)
        dismiss(true);
    else
        performAction();
}

void ModalViewController::setContent(QWidget *content)
{
    if (!content)
        return;
    card = content;
    UILayer *layer = UILayer::of(content);
    layer->setBackgroundColor(Qt::white);
    layer->setCornerRadius(cornerRadius);
    layer->setMasksToBounds(false);
    layer->setShadow(QColor(0, 0, 0, int(0.5 * 255)), QPointF(0, 4), 15);
    content->setParent(view());
    content->installEventFilter(this);
    content->show();
    cards.emplace_back(content);
    placeCards();
}

void ModalViewController::placeCards()
{
    QWidget *background = view();
    const int width = background->width() - 2 * sideInset;
    for (const auto &each : cards) {
        if (!each)
            continue;
        // The card's height comes from its own layout; a card taller than the screen overflows evenly.
        const int height = each->hasHeightForWidth() ? each->heightForWidth(width) : each->sizeHint().height();
        each->setGeometry(sideInset, (background->height() - height) / 2, width, height);
    }
}

bool ModalViewController::eventFilter(QObject *watched, QEvent *event)
{
    // Esc, wherever it was pressed on the card, does what a click beside the card does; no shortcut of the screen
    // beneath (its Esc, an Alt+Left back) acts while the card has the keyboard.
    if (event->type() == QEvent::ShortcutOverride && watched == viewIfLoaded()) {
        event->accept();
        return true;
    }
    if (event->type() == QEvent::KeyPress && watched == viewIfLoaded()
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        didTapBackground();
        return true;
    }
    if (event->type() == QEvent::Resize && watched == viewIfLoaded())
        placeCards();
    else if (event->type() == QEvent::LayoutRequest && watched != viewIfLoaded())
        placeCards();
    return UIViewController::eventFilter(watched, event);
}
