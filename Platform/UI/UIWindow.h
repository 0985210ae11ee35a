#pragma once

#include <QList>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class QWidget;
class UIViewController;

// A window on the phone screen: a layer of the screen that shows its root view controller's view and the
// controllers presented over it. Windows with a higher level lie above lower ones.
class UIWindow : public std::enable_shared_from_this<UIWindow> {
public:
    static constexpr double levelNormal = 0;
    static constexpr double levelStatusBar = 1000;
    static constexpr double levelAlert = 2000;

    UIWindow();
    explicit UIWindow(const QRect &frame);
    // A window of the desktop's own, beside the phone-sized screen rather than a layer of it, that the person may move,
    // resize, maximise or minimise; none of that is an appearance change for the controllers in it. Its close button
    // asks `shouldClose` (the window stays when that answers false) before it hides like setHidden(true).
    struct Desktop {
        QSize size;
        QString title;
    };
    explicit UIWindow(const Desktop &desktop);
    ~UIWindow();
    UIWindow(const UIWindow &) = delete;
    UIWindow &operator=(const UIWindow &) = delete;

    QWidget *widget() const;
    QRect frame() const;
    void setFrame(const QRect &frame);

    double windowLevel() const { return level; }
    void setWindowLevel(double value);

    // A corner radius only shows when the window clips to its bounds.
    double cornerRadius() const;
    bool clipsToBounds() const;
    void setCornerRadius(double value, bool clipToBounds);

    std::shared_ptr<UIViewController> rootViewController() const { return root; }
    void setRootViewController(std::shared_ptr<UIViewController> controller);

    void makeKeyAndVisible();
    void setHidden(bool hidden);
    bool isHidden() const { return hiddenFlag; }

    bool isDesktopWindow() const { return desktop; }
    // The part of a desktop window, in its own coordinates, that shows no control (the picture of a call): a window
    // kept on top of it may cover that part where the screen leaves it no room beside it. Empty until set: then no
    // part may be covered.
    QRect coverableArea() const;
    void setCoverableArea(const QRect &area);
    // The name of the window widget's property that holds the coverable area; a change of it reaches the widget as a
    // dynamic property change.
    static const char *coverableAreaProperty();
    // Holds a desktop window back from the desktop: shown, it lays out and updates its controllers' views as usual,
    // but appears (and paints) only once released, at the latest after `atMost`. Work that must not wait behind the
    // first paint of a new window runs first (a call being placed). Nothing for a layer of the screen.
    void holdDesktopWindow(std::chrono::milliseconds atMost);
    void releaseDesktopWindow();
    bool isDesktopWindowHeld() const { return held; }
    // Asked when the person closes a desktop window; none lets it close.
    std::function<bool()> shouldClose;

    // The window whose root is `controller`, shown or not.
    static UIWindow *windowWithRoot(const UIViewController *controller);
    // The desktop windows, shown or not, in the order they were last shown. They are no layers of the screen, so
    // UIScreen::windows() leaves them out.
    static std::vector<std::shared_ptr<UIWindow>> desktopWindows();

    // Order of showing, used to stack windows of one level.
    quint64 stackOrder() const { return order; }

    // A top-level window's frame on the desktop. Before the window manager has framed it, the frame it gave another
    // of the program's windows, or else room for a title bar.
    static QRect frameOnDesktop(const QWidget *window);
    // Where a desktop window of frame size `frame` goes within `area` the first time it shows, clear of `others` (the
    // program's windows up already): beside them where it fits whole, else as large as the room beside them allows
    // (never below `minimum`), else where it covers least of them. Its frame.
    static QRect placedClearOf(const QRect &area, const QSize &frame, const QSize &minimum, const QList<QRect> &others);

private:
    void layoutRoot();
    // Places a desktop window the first time it shows, unless the program has placed it already: the window
    // manager would put it over the program's main window. A window up already is never moved: the person may have
    // placed it.
    void placeBeforeFirstShow();
    void focusRootIfNothingIs();

    QPointer<QWidget> host;
    std::shared_ptr<UIViewController> root;
    double level = levelNormal;
    bool hiddenFlag = true;
    quint64 order = 0;
    bool followsScreen = true;
    bool desktop = false;
    bool held = false;
    bool placed = false;
    friend class UIScreen;
};
