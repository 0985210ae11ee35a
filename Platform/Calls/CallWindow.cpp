#include "Platform/Calls/CallWindow.h"

#include "Platform/Calls/CallSystem.h"
#include "Platform/Calls/Ringtone.h"
#include "Platform/Foundation/Configuration.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UIWindow.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace Platform {

namespace {

CallWindow::Texts &sharedTexts()
{
    static CallWindow::Texts texts;
    return texts;
}

// A rounded button in one colour with white text, painted by hand: a style sheet's polish and paint would cost the
// window several milliseconds on the window's thread each time a call starts, just as the call's media is set up.
class RoundButton final : public QPushButton {
public:
    RoundButton(const QString &text, QColor colour, QWidget *parent)
        : QPushButton(text, parent)
        , colour(colour)
    {
        setFont(UIFont::preferredFont(UIFont::TextStyle::headline));
        setAccessibleName(text);
    }

    QSize sizeHint() const override
    {
        const QSize text = fontMetrics().size(Qt::TextShowMnemonic, this->text());
        return {text.width() + 2 * paddingX, text.height() + 2 * paddingY};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(isDown() ? colour.darker(120) : colour);
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
        // The focus ring shows once the keyboard has moved the focus, as the platform's style does.
        if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(Qt::white, 2));
            painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius - 1, radius - 1);
        }
        painter.setPen(Qt::white);
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextShowMnemonic, text());
    }

private:
    static constexpr int paddingX = 18;
    static constexpr int paddingY = 10;
    static constexpr qreal radius = 8;
    QColor colour;
};

QPushButton *roundButton(const QString &text, const char *colour, QWidget *parent)
{
    return new RoundButton(text, QColor(QLatin1String(colour)), parent);
}

// A window's frame on the desktop. Before the window manager has framed it, the frame it gave another of the app's
// windows, or else room for a title bar.
QRect frameOnDesktop(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    if (frame != window->geometry() || window->windowFlags().testFlag(Qt::FramelessWindowHint))
        return frame;
    QSize border(0, 40);
    for (const QWidget *other : QApplication::topLevelWidgets())
        if (other != window && other->isVisible() && other->frameGeometry() != other->geometry()) {
            border = other->frameGeometry().size() - other->geometry().size();
            break;
        }
    return {frame.topLeft(), frame.size() + border};
}

qint64 areaOf(const QRect &rect)
{
    return rect.isEmpty() ? 0 : qint64(rect.width()) * rect.height();
}

// The place nearest to where `window` stands, within `area` and clear of `call`: beside it, above or below it. None
// where it cannot fit whole on any side.
std::optional<QRect> movedClearOf(const QRect &area, const QRect &window, const QRect &call)
{
    const QSize size = window.size();
    const auto clamped = [](int value, int low, int high) { return std::max(low, std::min(value, high)); };
    const QRect rooms[] = {
        QRect(area.topLeft(), QPoint(call.left() - 1, area.bottom())),
        QRect(QPoint(call.right() + 1, area.top()), area.bottomRight()),
        QRect(area.topLeft(), QPoint(area.right(), call.top() - 1)),
        QRect(QPoint(area.left(), call.bottom() + 1), area.bottomRight()),
    };
    const auto distance = [&](const QRect &at) { return (at.topLeft() - window.topLeft()).manhattanLength(); };
    std::optional<QRect> nearest;
    for (const QRect &room : rooms) {
        if (room.width() < size.width() || room.height() < size.height())
            continue;
        const QRect at(QPoint(clamped(window.left(), room.left(), room.right() - size.width() + 1),
                              clamped(window.top(), room.top(), room.bottom() - size.height() + 1)),
                       size);
        if (!nearest || distance(at) < distance(*nearest))
            nearest = at;
    }
    return nearest;
}

// The app's own window of a call or other feature, beside its main one.
bool isDesktopWindow(const QWidget *window)
{
    for (const auto &shown : UIWindow::desktopWindows())
        if (shown->widget() == window)
            return true;
    return false;
}

} // namespace

CallWindow::CallWindow(CallSystem &system, Texts texts, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
    , system(system)
    , texts(std::move(texts))
    , ring(new Ringtone(this))
{
    setWindowTitle(configuration().windowTitle);
    setObjectName(QStringLiteral("CallWindow"));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(0x1f, 0x1f, 0x24));
    colours.setColor(QPalette::WindowText, Qt::white);
    setPalette(colours);
    setAutoFillBackground(true);
    setMinimumWidth(320);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(16);

    ringingPanel = new QWidget(this);
    auto *ringing = new QVBoxLayout(ringingPanel);
    ringing->setContentsMargins(0, 0, 0, 0);
    callerName = new QLabel(ringingPanel);
    callerName->setTextFormat(Qt::PlainText);
    callerName->setObjectName(QStringLiteral("callerName"));
    callerName->setFont(UIFont::preferredFont(UIFont::TextStyle::title1));
    callerName->setAlignment(Qt::AlignCenter);
    callerName->setWordWrap(true);
    ringing->addWidget(callerName);
    auto *buttons = new QHBoxLayout();
    declineButton = roundButton(this->texts.decline, "#d93a3a", ringingPanel);
    declineButton->setObjectName(QStringLiteral("decline"));
    answerButton = roundButton(this->texts.answer, "#2f9e4f", ringingPanel);
    answerButton->setObjectName(QStringLiteral("answer"));
    answerButton->setDefault(true);
    buttons->addWidget(declineButton);
    buttons->addWidget(answerButton);
    ringing->addLayout(buttons);
    layout->addWidget(ringingPanel);

    upPanel = new QWidget(this);
    upList = new QVBoxLayout(upPanel);
    upList->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(upPanel);
    layout->addStretch();

    connect(answerButton, &QPushButton::clicked, this, [this] {
        if (const auto call = this->system.ringingCall())
            this->system.answer(call->uuid);
    });
    connect(declineButton, &QPushButton::clicked, this, [this] {
        if (const auto call = this->system.ringingCall())
            this->system.end(call->uuid);
    });
    connect(&system, &CallSystem::changed, this, &CallWindow::refresh);
    // The app's windows that open while this one is up are placed apart from it.
    qApp->installEventFilter(this);
    refresh();
}

CallWindow::~CallWindow() = default;

CallWindow &CallWindow::shared()
{
    static CallWindow *window = new CallWindow(CallSystem::shared(), sharedTexts());
    return *window;
}

void CallWindow::setSharedTexts(Texts texts)
{
    sharedTexts() = std::move(texts);
}

CallWindow::Row CallWindow::makeRow(const QUuid &uuid)
{
    Row made;
    made.row = new QWidget(upPanel);
    // The name above its buttons, so that neither is squeezed by the other at large text sizes.
    auto *rowLayout = new QVBoxLayout(made.row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    made.name = new QLabel(made.row);
    made.name->setTextFormat(Qt::PlainText);
    made.name->setFont(UIFont::preferredFont(UIFont::TextStyle::headline));
    made.name->setAlignment(Qt::AlignCenter);
    made.name->setWordWrap(true);
    rowLayout->addWidget(made.name);
    auto *line = new QHBoxLayout();
    rowLayout->addLayout(line);
    made.mute = roundButton(texts.mute, "#55555f", made.row);
    made.mute->setObjectName(QStringLiteral("mute"));
    auto *end = roundButton(texts.end, "#d93a3a", made.row);
    end->setObjectName(QStringLiteral("end"));
    // The call's state when pressed, not when the row was made.
    connect(made.mute, &QPushButton::clicked, this, [this, uuid] {
        if (const auto call = system.call(uuid))
            system.setMuted(uuid, !call->muted);
    });
    connect(end, &QPushButton::clicked, this, [this, uuid] { system.end(uuid); });
    line->addWidget(made.mute);
    line->addWidget(end);
    // A layout shows a widget added to a visible parent only on the next turn, and counts it out of its size until
    // then: shown now, the row is measured by the window's adjustSize().
    made.row->show();
    return made;
}

void CallWindow::refresh()
{
    const std::optional<CallSystem::Entry> ringing = system.ringingCall();
    ringingPanel->setVisible(bool(ringing));
    if (ringing) {
        callerName->setText(ringing->callerName);
        ring->start();
    } else {
        ring->stop();
    }

    // Rows of calls that are still up stay as they are: a call's start changes the list twice in a turn, and
    // building a row with its styled buttons again each time would hold up the call's own work.
    QList<QUuid> up;
    for (const CallSystem::Entry &entry : system.calls())
        if (entry.state != CallSystem::State::ringing)
            up.append(entry.uuid);
    for (auto it = rows.begin(); it != rows.end();) {
        if (up.contains(it->first)) {
            ++it;
            continue;
        }
        upList->removeWidget(it->second.row);
        delete it->second.row;
        it = rows.erase(it);
    }
    for (const CallSystem::Entry &entry : system.calls()) {
        if (entry.state == CallSystem::State::ringing)
            continue;
        auto found = rows.find(entry.uuid);
        if (found == rows.end())
            found = rows.emplace(entry.uuid, makeRow(entry.uuid)).first;
        Row &row = found->second;
        if (row.name->text() != entry.callerName)
            row.name->setText(entry.callerName);
        const QString muteText = entry.muted ? texts.unmute : texts.mute;
        if (row.mute->text() != muteText) {
            row.mute->setText(muteText);
            row.mute->setAccessibleName(muteText);
            // Taken into the row and the list now, each a turn of its own otherwise, so that the window's size below
            // counts the new words.
            row.row->layout()->activate();
            upList->activate();
        }
        const int at = int(up.indexOf(entry.uuid));
        if (upList->indexOf(row.row) != at) {
            upList->removeWidget(row.row);
            upList->insertWidget(at, row.row);
        }
    }
    const bool anyUp = !up.isEmpty();
    upPanel->setVisible(anyUp);

    if (system.calls().isEmpty()) {
        hide();
        return;
    }
    // The window fits its rows whole, up to the screen's free area: the toolkit's own fit stops at two thirds of the
    // screen, which cut the buttons short at large text sizes.
    layout()->activate();
    QSize fitted = sizeHint().expandedTo(minimumSize());
    if (layout()->hasHeightForWidth())
        fitted.setHeight(std::max(fitted.height(), layout()->totalHeightForWidth(fitted.width())));
    if (const QScreen *on = screen())
        fitted = fitted.boundedTo(on->availableGeometry().size());
    resize(fitted);
    // Placed before it first shows, so that the window manager keeps it there.
    placeApart();
    if (!isVisible())
        show();
    raise();
}

bool CallWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched != this && watched->isWidgetType() && isVisible()) {
        auto *shown = static_cast<QWidget *>(watched);
        if (shown->isWindow() && isDesktopWindow(shown))
            placeApart(shown);
    }
    return QWidget::eventFilter(watched, event);
}

void CallWindow::placeApart(QWidget *appWindow)
{
    if (!appWindow) {
        const auto windows = UIWindow::desktopWindows();
        for (auto it = windows.rbegin(); it != windows.rend() && !appWindow; ++it)
            if (QWidget *shown = (*it)->widget(); shown && shown->isVisible())
                appWindow = shown;
    }
    const QScreen *screen = appWindow ? appWindow->screen() : this->screen();
    if (!screen)
        return;
    QList<QWidget *> otherWindows;
    QList<QRect> others;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window != this && window != appWindow && window->isVisible()
            && (window->windowType() == Qt::Window || window->windowType() == Qt::Dialog)) {
            otherWindows << window;
            others << frameOnDesktop(window);
        }
    QRect own = frameOnDesktop(this);
    // Never placed yet: it has no place of its own to keep, and it is moved even to where it stands, so that the
    // window manager keeps it there.
    const bool placedBefore = testAttribute(Qt::WA_Moved);
    if (!placedBefore)
        own.moveTopLeft(QPoint(screen->availableGeometry().right() + 1, screen->availableGeometry().top()));
    const QRect app = appWindow ? frameOnDesktop(appWindow) : QRect();
    const QSize frameExtra = app.size() - (appWindow ? appWindow->size() : QSize());
    const CallWindowPlacement placed = placedApart(screen->availableGeometry(), own, app,
                                                   appWindow ? appWindow->minimumSize() + frameExtra : QSize(), others);
    if (!placedBefore || placed.callWindow.topLeft() != frameGeometry().topLeft())
        move(placed.callWindow.topLeft());
    if (appWindow && placed.appWindow != app) {
        if (placed.appWindow.size() != app.size())
            appWindow->resize(placed.appWindow.size() - frameExtra);
        appWindow->move(placed.appWindow.topLeft());
    }
    for (qsizetype i = 0; i < otherWindows.size(); ++i)
        if (placed.others.value(i, others[i]) != others[i])
            otherWindows[i]->move(placed.others[i].topLeft());
}

CallWindowPlacement CallWindow::placedApart(const QRect &area, const QRect &callWindow, const QRect &appWindow,
                                            const QSize &appMinimum, const QList<QRect> &others)
{
    CallWindowPlacement placed = placedApartOfAppWindow(area, callWindow, appWindow, appMinimum, others);
    // Kept on top, it covers none of the app's other windows either: one it still covers moves the least it must,
    // where it fits whole.
    for (const QRect &other : others)
        placed.others << (other.intersects(placed.callWindow)
                              ? movedClearOf(area, other, placed.callWindow).value_or(other)
                              : other);
    return placed;
}

CallWindowPlacement CallWindow::placedApartOfAppWindow(const QRect &area, const QRect &callWindow,
                                                       const QRect &appWindow, const QSize &appMinimum,
                                                       const QList<QRect> &others)
{
    const QSize size = callWindow.size();
    const auto covered = [&](const QRect &at) {
        qint64 sum = 0;
        for (const QRect &other : others)
            sum += areaOf(at.intersected(other));
        return sum;
    };
    const QRect corners[] = {
        QRect(QPoint(area.right() - size.width() + 1, area.top()), size),
        QRect(QPoint(area.right() - size.width() + 1, area.bottom() - size.height() + 1), size),
        QRect(area.topLeft(), size),
        QRect(QPoint(area.left(), area.bottom() - size.height() + 1), size),
    };
    std::optional<QRect> best;
    for (const QRect &corner : corners)
        if (!corner.intersects(appWindow) && (!best || covered(corner) < covered(*best)))
            best = corner;
    if (area.contains(callWindow) && !callWindow.intersects(appWindow)
        && (!best || covered(callWindow) <= covered(*best)))
        return {callWindow, appWindow};
    if (best)
        return {*best, appWindow};

    // No corner is clear of the app's window: it makes room beside or below the call window in the top right
    // corner.
    const QRect call = corners[0];
    const QSize app = appWindow.size();
    if (const auto moved = movedClearOf(area, appWindow, call))
        return {call, *moved};

    // It cannot fit whole: it shrinks into the larger room, beside the call window or below it.
    const QRect rooms[] = {QRect(area.left(), area.top(), call.left() - area.left(), area.height()),
                           QRect(area.left(), call.bottom() + 1, area.width(), area.bottom() - call.bottom())};
    std::optional<QRect> shrunk;
    bool shrunkFits = false;
    for (const QRect &room : rooms) {
        const QRect fitted(room.topLeft(), app.boundedTo(room.size()).expandedTo(appMinimum));
        const bool fits = room.contains(fitted);
        if (!shrunk || (fits && !shrunkFits) || (fits == shrunkFits && areaOf(fitted) > areaOf(*shrunk))) {
            shrunk = fitted;
            shrunkFits = fits;
        }
    }
    return {call, *shrunk};
}

} // namespace Platform
