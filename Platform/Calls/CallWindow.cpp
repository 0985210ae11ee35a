#include "Platform/Calls/CallWindow.h"

#include "Platform/Calls/CallSystem.h"
#include "Platform/Calls/Ringtone.h"
#include "Platform/Foundation/Configuration.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UIWindow.h"
#include "Platform/UI/UIWindowPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <tuple>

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

    // The words it may show besides its own: it takes the room of the longest, so that a press that changes them
    // (Mute to Unmute) changes no window's size.
    QStringList alternatives;

    QSize sizeHint() const override
    {
        QSize text = fontMetrics().size(Qt::TextShowMnemonic, this->text());
        for (const QString &words : alternatives)
            text = text.expandedTo(fontMetrics().size(Qt::TextShowMnemonic, words));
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

RoundButton *roundButton(const QString &text, const char *colour, QWidget *parent)
{
    return new RoundButton(text, QColor(QLatin1String(colour)), parent);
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
    auto *mute = roundButton(texts.mute, "#55555f", made.row);
    mute->alternatives = {texts.unmute};
    made.mute = mute;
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
    const QSize before = size();
    resize(fitted);
    // Placed before it first shows, so that the window manager keeps it there, and again when its size changes (a
    // call rings or is answered); a press that changes no size (Mute) moves nothing.
    if (!isVisible() || size() != before)
        placeApart();
    if (!isVisible())
        show();
    raise();
}

bool CallWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The app's windows that show, move or change size (a maximise, a move to another screen), and what the call's
    // window says it shows where: this window places itself again.
    const QEvent::Type type = event->type();
    if ((type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize || type == QEvent::WindowStateChange
         || type == QEvent::DynamicPropertyChange)
        && watched != this && watched->isWidgetType() && isVisible()) {
        auto *window = static_cast<QWidget *>(watched);
        if (window->isWindow() && UIWindowPlacement::isProgramWindow(window)
            && (type != QEvent::DynamicPropertyChange
                || static_cast<QDynamicPropertyChangeEvent *>(event)->propertyName()
                       == UIWindow::coverableAreaProperty()))
            placeApartSoon();
    }
    return QWidget::eventFilter(watched, event);
}

void CallWindow::placeApartSoon()
{
    if (placingSoon)
        return;
    placingSoon = true;
    QTimer::singleShot(0, this, [this] {
        placingSoon = false;
        if (isVisible())
            placeApart();
    });
}

void CallWindow::placeApart()
{
    QWidget *appWindow = nullptr;
    const auto windows = UIWindow::desktopWindows();
    for (auto it = windows.rbegin(); it != windows.rend() && !appWindow; ++it)
        if (QWidget *shown = (*it)->widget(); shown && shown->isVisible() && !shown->isMinimized())
            appWindow = shown;
    QList<UIWindowPlacement::Window> others;
    const QWidget *main = nullptr;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window != this && window != appWindow && window->isVisible() && !window->isMinimized()
            && UIWindowPlacement::isProgramWindow(window)) {
            others << UIWindowPlacement::windowOf(window);
            if (!isDesktopWindow(window) && !main)
                main = window;
        }
    // On the screen of the call's window, or else of the app's main window.
    const QScreen *screen = appWindow ? appWindow->screen() : main ? main->screen() : this->screen();
    if (!screen)
        return;
    QRect own = UIWindow::frameOnDesktop(this);
    // Never placed yet: it has no place of its own to keep, and it is moved even to where it stands, so that the
    // window manager keeps it there.
    const bool placedBefore = testAttribute(Qt::WA_Moved) && screen->availableGeometry().intersects(own);
    if (!placedBefore)
        own.moveTopLeft(QPoint(screen->availableGeometry().right() + 1, screen->availableGeometry().top()));
    const UIWindowPlacement::Window app =
        appWindow ? UIWindowPlacement::windowOf(appWindow) : UIWindowPlacement::Window();
    const QRect placed = placedApart(screen->availableGeometry(), own, app, others);
    if (!placedBefore || placed.topLeft() != frameGeometry().topLeft())
        move(placed.topLeft());
}

QRect CallWindow::placedApart(const QRect &area, const QRect &own, const UIWindowPlacement::Window &appWindow,
                              const QList<UIWindowPlacement::Window> &others)
{
    using UIWindowPlacement::covered;
    const QSize size = own.size();
    const auto within = [&](int x, int y) { return UIWindowPlacement::within(area, QPoint(x, y), size); };
    QList<QRect> frames;
    QList<QRect> controls = appWindow.controls;
    for (const UIWindowPlacement::Window &other : others) {
        frames << other.frame;
        controls << other.controls;
    }
    const QRect open = appWindow.open.intersected(appWindow.frame);
    // Where it stands, the screen's edges, and against each window's and each control's edges.
    QList<int> xs{own.left(), area.left(), area.right() - size.width() + 1};
    QList<int> ys{own.top(), area.top(), area.bottom() - size.height() + 1};
    QList<QRect> edges = frames + controls;
    edges << appWindow.frame << open;
    for (const QRect &edge : std::as_const(edges)) {
        if (edge.isEmpty())
            continue;
        xs << edge.left() - size.width() << edge.right() + 1 << edge.left() << edge.right() - size.width() + 1;
        ys << edge.top() - size.height() << edge.bottom() + 1 << edge.top() << edge.bottom() - size.height() + 1;
    }
    for (QList<int> *list : {&xs, &ys}) {
        std::sort(list->begin(), list->end());
        list->erase(std::unique(list->begin(), list->end()), list->end());
    }
    QList<QRect> places;
    for (const int x : std::as_const(xs))
        for (const int y : std::as_const(ys))
            places << within(x, y);
    const auto distance = [](const QRect &a, const QRect &b) { return (a.topLeft() - b.topLeft()).manhattanLength(); };
    const auto score = [&](const QRect &at) { return std::pair(covered(at, frames), distance(at, own)); };

    // Clear of the app's call window and of every control: covering least of the other windows, nearest where it
    // stands.
    std::optional<QRect> clear;
    for (const QRect &at : std::as_const(places))
        if (!at.intersects(appWindow.frame) && covered(at, controls) == 0 && (!clear || score(at) < score(*clear)))
            clear = at;
    if (clear)
        return *clear;
    // Over the top left of the call's picture, where it covers no control there.
    if (const QRect top = within(open.left(), open.top()); !open.isEmpty() && covered(top, controls) == 0)
        return top;
    // Covering least of the controls, then of the other windows, nearest the call's picture.
    const QRect near = open.isEmpty() ? appWindow.frame : open;
    QRect best = places.front();
    for (const QRect &at : std::as_const(places))
        if (std::tuple(covered(at, controls), covered(at, frames), distance(at, near))
            < std::tuple(covered(best, controls), covered(best, frames), distance(best, near)))
            best = at;
    return best;
}

} // namespace Platform
