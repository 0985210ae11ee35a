#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class UIBarButtonItem;
class UINavigationController;
class UIStoryboard;
class UIStoryboardSegue;
class UITabBarController;
class UITabBarItem;
class UIWindow;

enum class UIModalPresentationStyle { fullScreen = 0, custom = 4, overFullScreen = 5 };
enum class UIModalTransitionStyle { coverVertical = 0, crossDissolve = 2 };

// What the navigation bar shows for a controller while it is on top of a navigation stack.
class UINavigationItem : public QObject {
    Q_OBJECT
public:
    QString title() const { return titleText; }
    void setTitle(const QString &title);
    QWidget *titleView() const { return titleWidget; }
    void setTitleView(QWidget *view);
    std::vector<std::shared_ptr<UIBarButtonItem>> leftBarButtonItems() const { return left; }
    std::vector<std::shared_ptr<UIBarButtonItem>> rightBarButtonItems() const { return right; }
    std::shared_ptr<UIBarButtonItem> leftBarButtonItem() const { return left.empty() ? nullptr : left.front(); }
    std::shared_ptr<UIBarButtonItem> rightBarButtonItem() const { return right.empty() ? nullptr : right.front(); }
    void setLeftBarButtonItem(std::shared_ptr<UIBarButtonItem> item);
    void setRightBarButtonItem(std::shared_ptr<UIBarButtonItem> item);
    void setLeftBarButtonItems(std::vector<std::shared_ptr<UIBarButtonItem>> items);
    void setRightBarButtonItems(std::vector<std::shared_ptr<UIBarButtonItem>> items);
    bool hidesBackButton() const { return hidesBack; }
    void setHidesBackButton(bool hides);
    // The title of the back button that leads back to this controller; empty gives the controller's title.
    QString backButtonTitle() const { return backTitle; }
    void setBackButtonTitle(const QString &title);

signals:
    void changed();

private:
    QString titleText;
    QPointer<QWidget> titleWidget;
    std::vector<std::shared_ptr<UIBarButtonItem>> left;
    std::vector<std::shared_ptr<UIBarButtonItem>> right;
    bool hidesBack = false;
    QString backTitle;
};

// A screen: owns one view, loaded once on first use, and receives the platform's lifecycle callbacks.
//
// Appearance callbacks come in one order for every transition (push, pop, present, dismiss, tab switch):
// the leaving controller's viewWillDisappear, the arriving controller's viewWillAppear, then, when the transition
// has finished, the leaving controller's viewDidDisappear and the arriving controller's viewDidAppear. Containers
// pass the callbacks on to the children that are on screen. A controller presented over full screen or with a
// custom style leaves its presenter on screen, so the presenter gets no callbacks.
class UIViewController : public QObject, public std::enable_shared_from_this<UIViewController> {
    Q_OBJECT
public:
    using Ptr = std::shared_ptr<UIViewController>;

    UIViewController();
    ~UIViewController() override;

    // The view, loaded (loadView, then viewDidLoad) on first access.
    QWidget *view();
    QWidget *viewIfLoaded() const { return rootView; }
    bool isViewLoaded() const { return rootView != nullptr; }
    void loadViewIfNeeded();
    // Replaces the view; only meaningful inside loadView().
    void setView(QWidget *view);

    QString title() const;
    void setTitle(const QString &title);
    UINavigationItem &navigationItem() { return *navItem; }
    UITabBarItem &tabBarItem();

    // The runtime class's bare name.
    QString typeName() const;

    // Containment.
    UIViewController *parentViewController() const { return parentController; }
    // The outermost container of this controller: itself when it has no parent.
    UIViewController *rootAncestor() const;
    const std::vector<Ptr> &children() const { return childControllers; }
    void addChild(const Ptr &child);
    void removeFromParent();
    virtual void willMove(UIViewController *parent);
    virtual void didMove(UIViewController *parent);
    UINavigationController *navigationController() const;

    // Modal presentation.
    UIModalPresentationStyle modalPresentationStyle() const { return presentationStyle; }
    void setModalPresentationStyle(UIModalPresentationStyle style) { presentationStyle = style; }
    UIModalTransitionStyle modalTransitionStyle() const { return transitionStyle; }
    void setModalTransitionStyle(UIModalTransitionStyle style) { transitionStyle = style; }
    // The style a presentation really uses; alerts keep their own whatever is set.
    virtual UIModalPresentationStyle effectivePresentationStyle() const { return presentationStyle; }
    virtual UIModalTransitionStyle effectiveTransitionStyle() const { return transitionStyle; }
    void present(const Ptr &controller, bool animated, std::function<void()> completion = {});
    virtual void dismiss(bool animated, std::function<void()> completion = {});
    // What this controller or, as on the platform, one of its ancestors presents.
    Ptr presentedViewController() const;
    UIViewController *presentingViewController() const;
    bool isBeingPresented() const { return beingPresented; }
    bool isBeingDismissed() const { return beingDismissed; }

    virtual bool prefersStatusBarHidden() const { return false; }

    // The size a container showing this controller's view should give it; empty leaves it to the view.
    QSize preferredContentSize() const { return contentSize; }
    void setPreferredContentSize(const QSize &size) { contentSize = size; }

    // The window this controller's view is in, through its ancestors and presenters.
    UIWindow *window() const;

    // Storyboards.
    std::shared_ptr<const UIStoryboard> storyboard() const { return board; }
    void setStoryboard(std::shared_ptr<const UIStoryboard> storyboard) { board = std::move(storyboard); }
    void performSegue(const QString &identifier, const std::any &sender = {});
    // For segues that a control starts (a button or a row wired to a segue): asks shouldPerformSegue first.
    void triggerSegue(const QString &identifier, const std::any &sender = {});
    virtual bool shouldPerformSegue(const QString &identifier, const std::any &sender);
    // Wires the destination up before it is shown; a typed input (UIRoute.h) has reached it already.
    virtual void prepare(UIStoryboardSegue &segue);
    virtual bool canPerformUnwindSegueAction(const QString &action, UIViewController *from, const std::any &sender);
    bool respondsToUnwindAction(const QString &action) const;
    void invokeUnwindAction(const QString &action, UIStoryboardSegue &segue);
    // Adds the child of an embed segue of this scene into `container` (call from loadView or viewDidLoad).
    Ptr embed(const QString &identifier, QWidget *container, const std::any &sender = {});

    // The platform's per-object attachments.
    void setAssociatedObject(const QString &key, std::any value);
    std::any associatedObject(const QString &key) const;
    // The attachment under the key when it is a T, else none.
    template <class T>
    const T *associatedObjectAs(const QString &key) const
    {
        const auto found = attachments.find(key);
        return found == attachments.end() ? nullptr : std::any_cast<T>(&found->second);
    }
    void removeAssociatedObjects() { attachments.clear(); }

    // Appearance, as containers drive it for their children.
    enum class Appearance { disappeared, appearing, appeared, disappearing };
    Appearance appearance() const { return appearState; }
    bool isOnScreen() const { return appearState == Appearance::appeared || appearState == Appearance::appearing; }
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();
    // Runs the pending layout now, so that viewDidLayoutSubviews has been called.
    void layoutIfNeeded();

signals:
    // After viewDidDisappear; lets owners react without subclassing.
    void didDisappear();

protected:
    virtual void loadView();
    virtual void viewDidLoad() { }
    virtual void viewWillAppear(bool /*animated*/) { }
    virtual void viewDidAppear(bool /*animated*/) { }
    virtual void viewWillDisappear(bool /*animated*/) { }
    virtual void viewDidDisappear(bool /*animated*/) { }
    virtual void viewWillLayoutSubviews() { }
    virtual void viewDidLayoutSubviews() { }
    // The children that are on screen whenever this controller is, and so share its appearance callbacks.
    virtual std::vector<UIViewController *> childrenOnScreen() const;

    template <class T>
    void addUnwindAction(const QString &action, void (T::*method)(UIStoryboardSegue &))
    {
        T *self = static_cast<T *>(this);
        unwindActions[action] = [self, method](UIStoryboardSegue &segue) { (self->*method)(segue); };
    }

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void scheduleLayout();
    void runLayout();
    void dismissPresented(bool animated, std::function<void()> completion);

    QPointer<QWidget> rootView;
    std::unique_ptr<UINavigationItem> navItem;
    std::unique_ptr<UITabBarItem> tabItem;
    UIViewController *parentController = nullptr;
    std::vector<Ptr> childControllers;
    Ptr presented;
    UIViewController *presenter = nullptr;
    UIModalPresentationStyle presentationStyle = UIModalPresentationStyle::fullScreen;
    UIModalTransitionStyle transitionStyle = UIModalTransitionStyle::coverVertical;
    bool beingPresented = false;
    bool beingDismissed = false;
    bool loadingView = false;
    bool layoutPending = false;
    Appearance appearState = Appearance::disappeared;
    bool appearanceAnimatedFlag = false;
    std::shared_ptr<const UIStoryboard> board;
    std::map<QString, std::function<void(UIStoryboardSegue &)>> unwindActions;
    std::map<QString, std::any> attachments;
    QSize contentSize;

    friend class UIWindow;
};

// Runs one transition between two controllers in the platform's callback order. Used by the containers.
class UITransition {
public:
    enum class Kind { none, push, pop, coverVertical, uncover, crossDissolve, crossDissolveOut };

    // `from` or `to` may be absent. `place` puts the arriving view in place before the animation; `finishViews`
    // tidies the views up once the animation is over, before the end callbacks; `completion` runs last.
    static void run(UIViewController *from, UIViewController *to, bool animated, Kind kind, QWidget *container,
                    const std::function<void()> &place, const std::function<void()> &finishViews,
                    const std::function<void()> &completion);
};
