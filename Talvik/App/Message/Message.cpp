/*
 * Shows short messages in one overlay shared by the whole process. Message::display() goes through
 * the main queue to Messageable::display(), which sets the label's text, places the box for it,
 * fades the container in and, once that fade finishes, starts the fade-out with the stay time as
 * its delay. ViewMessageable builds the container, background and label on first read, each nested
 * in the one before, while MessageableView supplies the stored pointers. These are Qt widgets, so
 * Messageable::display() has to run on the GUI thread.
 */
#include "Talvik/App/Message/Message.h"

#include "Core/Module/Layout/Layout.h"
#include "Core/Queue/MainQueue.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UILayer.h"
#include "Platform/UI/UIWindow.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>

#include <cmath>

namespace {

// The shared area's views, kept for the whole process.
struct MessageViews {
    // A QPointer turns null when Qt deletes its view, for instance along with the window, and the
    // accessors then build a new one at the next read.
    QPointer<QWidget> container;
    QPointer<QWidget> background;
    QPointer<QLabel> label;
};

MessageViews &messageViews()
{
    static MessageViews stored;
    return stored;
}

// Keeps the box 80 % of the window wide at most, centred, its bottom 30 points above the window's bottom.
class MessagePlacer : public QObject {
public:
    using QObject::QObject;
    std::function<void()> onResize;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize && onResize)
            onResize();
        // The resize is only observed and then passed on, so the window still handles it itself.
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

double Message::rawValue(MessageDuration duration)
{
    switch (duration) {
    case MessageDuration::short_:
        return 5;
    case MessageDuration::medium:
        return 8;
    case MessageDuration::long_:
        return 12;
    }
    // Reached only by a value outside the enum, which then counts as short.
    return 5;
}

std::optional<Message::MessageDuration> Message::fromRawValue(double seconds)
{
    // Only an exact match counts: 8 gives medium, 6 gives nullopt.
    for (MessageDuration duration : {MessageDuration::short_, MessageDuration::medium, MessageDuration::long_})
        if (rawValue(duration) == seconds)
            return duration;
    return std::nullopt;
}

void Message::display(MessageDuration duration) const
{
    // Text and seconds are copied into the closure, so the Message may be gone by the time the
    // queue runs it.
    MainQueue::async([text = text, seconds = rawValue(duration)]() { Messageable::display(text, seconds); });
}

void Messageable::display(const std::optional<QString> &text, std::optional<double> shownFor)
{
    // Returning ahead of shared() means a message without text does not even build the area.
    if (!text)
        return;
    MessageableView &area = MessageableView::shared();
    // The text goes in before place(), which measures the label.
    area.label()->setText(*text);
    area.place();
    // Here duration is the namespace's 5 seconds. With the defaults a message takes 0.5 seconds to
    // fade in, 5 to stay and 0.5 to leave, 6 in all.
    const double stay = shownFor.value_or(duration);
    // Shown while another message still fades in, the text is replaced and that fade goes on, and leaves at that
    // message's time. A fade-in overtaken before its end leaves the leaving to what overtook it.
    area.fadeIn(0, speed, UIViewAnimationOption::transitionCrossDissolve, [stay](bool finished) {
        if (finished)
            MessageableView::shared().fadeOut(stay, speed, UIViewAnimationOption::transitionCrossDissolve);
    });
}

MessageableView &MessageableView::shared()
{
    // Made once and kept until the process ends. hide() comes after initialize(), since building
    // the container can show it on the window and it has to start out transparent.
    static MessageableView *view = [] {
        auto *made = new MessageableView;
        made->initialize();
        made->hide();
        return made;
    }();
    return *view;
}

QLabel *ViewMessageable::messageableLabel()
{
    if (!storedLabel()) {
        auto *made = new QLabel;
        // Plain text keeps Qt from interpreting markup in a message, so tags appear as typed.
        made->setTextFormat(Qt::PlainText);
        made->setFont(UIFont::systemFont(13 * UIFont::fontScale()));
        QPalette palette = made->palette();
        palette.setColor(QPalette::WindowText, Qt::white);
        made->setPalette(palette);
        made->setWordWrap(true);
        made->setAlignment(Qt::AlignCenter);
        storedLabel() = made;
    }
    return storedLabel();
}

QWidget *ViewMessageable::messageableBackground()
{
    if (!storedBackground()) {
        auto *made = new QWidget;
        UILayer *layer = UILayer::of(made);
        // 0.8 of 255 gives an alpha of 204.
        layer->setBackgroundColor(QColor(0, 0, 0, int(0.8 * 255)));
        layer->setCornerRadius(5);
        layer->setMasksToBounds(true);
        messageableLabel()->setParent(made);
        storedBackground() = made;
    }
    return storedBackground();
}

QWidget *ViewMessageable::messageableContainer()
{
    if (!storedContainer()) {
        auto *made = new QWidget;
        made->setAttribute(Qt::WA_TransparentForMouseEvents);
        messageableBackground()->setParent(made);
        // Stored before place() runs below: place() reads messageableContainer() again, and with
        // the pointer still null that would build another container, without end.
        storedContainer() = made;
        const auto windows = UIApplication::shared().windows();
        if (!windows.empty()) {
            QWidget *host = windows.front()->widget();
            made->setParent(host);
            // As a child of the container the placer is deleted with it, and Qt then drops it from
            // the window's event filters.
            auto *placer = new MessagePlacer(made);
            placer->onResize = [this]() { place(); };
            host->installEventFilter(placer);
            place();
            made->show();
            made->raise();
        }
    }
    return storedContainer();
}

void ViewMessageable::initialize()
{
    messageableContainer();
}

void ViewMessageable::place()
{
    QWidget *box = messageableContainer();
    QWidget *host = box->parentWidget();
    // Without a parent there is no window to measure against, so the geometry stays as it is.
    if (!host)
        return;
    // In a 390 by 844 window the container is 312 wide at x 39, and the text gets 296 at most. A
    // text 100 wide and 16 high makes a box of 116 by 32, at x 98 inside the container, whose top
    // lies at 844 - 30 - 32 = 782.
    const int width = int(std::lround(host->width() * 0.8));
    const QSize text = messageableLabel()->sizeHint();
    const int textWidth = std::min(text.width(), width - 2 * inset);
    // The height follows the narrowed width, since wrapping adds lines; the size hint's height
    // stands in when the label reports none.
    const int textHeight = messageableLabel()->heightForWidth(textWidth) > 0
                               ? messageableLabel()->heightForWidth(textWidth)
                               : text.height();
    const int boxHeight = textHeight + 2 * inset;
    box->setGeometry((host->width() - width) / 2, host->height() - bottomMargin - boxHeight, width, boxHeight);
    const int boxWidth = textWidth + 2 * inset;
    messageableBackground()->setGeometry((width - boxWidth) / 2, 0, boxWidth, boxHeight);
    messageableLabel()->setGeometry(inset, inset, textWidth, textHeight);
    // Views added to the window since the last message would otherwise lie above the box.
    box->raise();
}

bool ViewMessageable::visible()
{
    // Reads Qt's hidden flag, the one setVisible() writes; hide() and show() go through the alpha
    // instead.
    return !messageableContainer()->isHidden();
}

void ViewMessageable::setVisible(bool visible)
{
    messageableContainer()->setHidden(!visible);
}

void MessageableView::hide()
{
    UIViewExt::setAlpha(container(), 0);
}

void MessageableView::show()
{
    UIViewExt::setAlpha(container(), 1);
}

void MessageableView::fadeIn(double delay, double duration, UIViewAnimationOptions options,
                             std::function<void(bool)> completion)
{
    UIViewExt::fadeIn(container(), delay, duration, options, std::move(completion));
}

void MessageableView::fadeOut(double delay, double duration, UIViewAnimationOptions options,
                              std::function<void(bool)> completion)
{
    UIViewExt::fadeOut(container(), delay, duration, options, std::move(completion));
}

// The three accessors return references, because the base class assigns the views it builds
// through them.
QPointer<QWidget> &MessageableView::storedContainer()
{
    return messageViews().container;
}

QPointer<QWidget> &MessageableView::storedBackground()
{
    return messageViews().background;
}

QPointer<QLabel> &MessageableView::storedLabel()
{
    return messageViews().label;
}
