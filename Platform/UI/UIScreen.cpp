#include "Platform/UI/UIScreen.h"

#include "Platform/Foundation/Configuration.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UIScreenFit.h"
#include "Platform/UI/UIWindow.h"

#include <QApplication>
#include <QLabel>
#include <QMoveEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace {

class ScreenWidget : public QWidget {
public:
    ScreenWidget()
    {
        setWindowTitle(Platform::configuration().windowTitle);
        setAttribute(Qt::WA_DeleteOnClose, false);
        resize(UIScreen::defaultWidth, UIScreen::defaultHeight);
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, Qt::black);
        setPalette(palette);
        setAutoFillBackground(true);
    }

protected:
    // The first web view remakes the native window of a window shown without OpenGL (readying it at start would load
    // the OpenGL driver in every run). Qt asks the remade window only for the place the program itself last gave:
    // the place the desktop or the person gave it is kept by marking it as the program's own.
    void moveEvent(QMoveEvent *event) override
    {
        QWidget::moveEvent(event);
        if (isVisible())
            setAttribute(Qt::WA_Moved);
    }

    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        const QRect old(QPoint(), event->oldSize());
        for (const auto &window : UIScreen::main().windows())
            if (window->frame() == old || !event->oldSize().isValid())
                window->setFrame(rect());
        // Hidden windows that cover the whole screen follow as well.
        for (QObject *child : children())
            if (auto *widget = qobject_cast<QWidget *>(child); widget && widget->geometry() == old)
                widget->setGeometry(rect());
    }
};

} // namespace

struct UIScreen::Private {
    // Deleted as the program quits, while windows may still end after it.
    QPointer<QWidget> widget;
    std::vector<std::weak_ptr<UIWindow>> windows;
    // Widgets of a window that a window above covers and that were hidden for it, each with the picture of it that
    // stands in its place meanwhile.
    struct Covered {
        QPointer<QWidget> drawing;
        QPointer<QWidget> picture;
    };
    std::vector<Covered> coveredDrawings;
    // Where the keyboard was in a covered drawing, to go back to once it is uncovered.
    QPointer<QWidget> keyboardUnderCover;
    bool coverCheckPending = false;

    void scheduleCoverCheck();
    void checkCover();
};

void UIScreen::Private::scheduleCoverCheck()
{
    if (coverCheckPending || !widget)
        return;
    coverCheckPending = true;
    QMetaObject::invokeMethod(
        widget,
        [this] {
            coverCheckPending = false;
            checkCover();
        },
        Qt::QueuedConnection);
}

// Qt composes a widget that draws into a texture (the web engine's page) over everything else drawn in the desktop
// window, whatever lies above it: a page under a window that covers it whole (a screen shown from the top level, an
// alert) is hidden until nothing covers it any more. A picture of the page, drawn as any widget is, stands in its
// place meanwhile: a window that lets what is under it show through (an alert's dimming) shows the page dimmed.
void UIScreen::Private::checkCover()
{
    // Only the windows' views are held: a window is never kept alive, and so never ended, by this check.
    std::vector<QPointer<QWidget>> shown;
    for (const auto &window : UIScreen::main().windows())
        shown.emplace_back(window->widget());
    const auto areaOf = [](const QWidget *view) { return QRect(view->mapToGlobal(QPoint(0, 0)), view->size()); };
    std::vector<Covered> covered;
    for (size_t i = 0; i < shown.size(); ++i) {
        QWidget *own = shown[i];
        if (!own || own->window() != widget)
            continue;
        for (QWidget *drawing : own->findChildren<QWidget *>()) {
            if (!drawing->inherits("QQuickWidget") && !drawing->inherits("QOpenGLWidget"))
                continue;
            const auto hiddenHere = std::find_if(coveredDrawings.begin(), coveredDrawings.end(),
                                                 [drawing](const Covered &each) { return each.drawing == drawing; });
            if (drawing->isHidden() && hiddenHere == coveredDrawings.end())
                continue;
            const QRect area = areaOf(drawing);
            bool under = false;
            for (size_t j = i + 1; j < shown.size() && !under; ++j) {
                const QWidget *above = shown[j];
                under = above && above->window() == widget && !above->isHidden() && areaOf(above).contains(area);
            }
            if (!under)
                continue;
            if (hiddenHere != coveredDrawings.end()) {
                covered.push_back(*hiddenHere);
                continue;
            }
            auto *picture = new QLabel(drawing->parentWidget());
            picture->setPixmap(drawing->grab());
            picture->setGeometry(drawing->geometry());
            picture->stackUnder(drawing);
            picture->show();
            // Hidden with the keyboard, a page takes the keyboard's move on as a Tab of its own: its next link takes
            // the focus, and shows its focus ring once the page is uncovered. The keyboard leaves it first.
            if (QWidget *focused = QApplication::focusWidget();
                focused && (focused == drawing || drawing->isAncestorOf(focused))) {
                keyboardUnderCover = focused;
                focused->clearFocus();
            }
            drawing->hide();
            covered.push_back({drawing, picture});
        }
    }
    for (const Covered &was : std::exchange(coveredDrawings, covered)) {
        if (std::find_if(covered.begin(), covered.end(),
                         [&](const Covered &each) { return each.drawing == was.drawing; })
            != covered.end())
            continue;
        if (QWidget *drawing = was.drawing) {
            drawing->show();
            // Uncovered, the keyboard goes back where it was, as a window that closes gives it back.
            QWidget *before = keyboardUnderCover;
            if (before && (before == drawing || drawing->isAncestorOf(before)) && before->isVisible()) {
                keyboardUnderCover = nullptr;
                before->setFocus(Qt::OtherFocusReason);
            }
        }
        delete was.picture.data();
    }
}

UIScreen::UIScreen()
    : d(std::make_unique<Private>())
{
    d->widget = new ScreenWidget;
    // The screen and its windows go when the program quits; a process that never quits (a test) leaves them to
    // the application object's teardown.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, d->widget,
                     [widget = d->widget]() { widget->deleteLater(); });
}

UIScreen &UIScreen::main()
{
    static UIScreen *screen = new UIScreen;
    return *screen;
}

QWidget *UIScreen::widget() const
{
    return d->widget;
}

QRect UIScreen::bounds() const
{
    return d->widget->rect();
}

void UIScreen::resize(const QSize &size)
{
    d->widget->resize(size);
}

QSize UIScreenFit::fittedToDesktop(const QSize &wanted)
{
    const QScreen *desktop = QGuiApplication::primaryScreen();
    if (!desktop)
        return wanted;
    // The frame is not known before the window shows: a title bar's height is kept free.
    constexpr int titleBar = 40;
    const QSize room = desktop->availableGeometry().size() - QSize(0, titleBar);
    return wanted.boundedTo(room).expandedTo(QSize(1, 1));
}

QSize UIScreenFit::minimumSize()
{
    const double larger = std::max(1.0, UIFont::fontScale()) - 1.0;
    return {qRound(320 + 40 * larger), qRound(480 + 160 * larger)};
}

void UIScreenFit::fitToDesktop()
{
    QWidget *window = UIScreen::main().widget();
    window->setMinimumSize(fittedToDesktop(minimumSize()));
    window->resize(fittedToDesktop(window->size()));
}

double UIScreen::scale() const
{
    return d->widget->devicePixelRatioF();
}

std::vector<std::shared_ptr<UIWindow>> UIScreen::windows() const
{
    std::vector<std::shared_ptr<UIWindow>> result;
    for (const auto &weak : d->windows)
        if (auto window = weak.lock())
            result.push_back(window);
    std::stable_sort(result.begin(), result.end(), [](const auto &a, const auto &b) {
        if (a->windowLevel() != b->windowLevel())
            return a->windowLevel() < b->windowLevel();
        return a->stackOrder() < b->stackOrder();
    });
    return result;
}

void UIScreen::attach(const std::shared_ptr<UIWindow> &window)
{
    detach(window.get());
    d->windows.push_back(window);
    restack();
}

void UIScreen::detach(const UIWindow *window)
{
    auto &list = d->windows;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [window](const std::weak_ptr<UIWindow> &weak) {
                                  auto locked = weak.lock();
                                  return !locked || locked.get() == window;
                              }),
               list.end());
    d->scheduleCoverCheck();
}

void UIScreen::restack()
{
    for (const auto &window : windows())
        if (window->widget())
            window->widget()->raise();
    d->scheduleCoverCheck();
}
