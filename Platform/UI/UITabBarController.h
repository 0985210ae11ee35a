#pragma once

#include "Platform/UI/UIViewController.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QWidget>

class QHBoxLayout;
class QToolButton;
class UIFillView;

// What the tab bar shows for one tab.
class UITabBarItem : public QObject {
    Q_OBJECT
public:
    QString title() const { return text; }
    void setTitle(const QString &title);
    QIcon image() const { return icon; }
    void setImage(const QIcon &image);
    QIcon selectedImage() const { return selectedIcon.isNull() ? icon : selectedIcon; }
    void setSelectedImage(const QIcon &image);
    // Empty: no badge.
    QString badgeValue() const { return badge; }
    void setBadgeValue(const QString &value);

signals:
    void changed();

private:
    QString text;
    QIcon icon;
    QIcon selectedIcon;
    QString badge;
};

// The bar of tab buttons at the bottom of a tab bar controller.
class UITabBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int barHeight = 49;

    explicit UITabBar(QWidget *parent = nullptr);
    void setItems(const std::vector<UITabBarItem *> &items);
    void setSelectedIndex(int index);
    QColor tintColor() const { return tint; }
    void setTintColor(const QColor &color);
    QColor unselectedItemTintColor() const { return unselectedTint; }
    void setUnselectedItemTintColor(const QColor &color);
    QColor barTintColor() const { return barTint; }
    void setBarTintColor(const QColor &color);
    // The titles' face; their size is the bar's, growing with the text size as far as each tab's share allows.
    void setTitleFont(const QFont &font);
    QToolButton *buttonAt(int index) const;

signals:
    void tapped(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    // The title's pixel size for the bar's width.
    int fittedTitlePixels(const QString &text) const;

    std::vector<UITabBarItem *> entries;
    std::vector<QToolButton *> buttons;
    QHBoxLayout *row = nullptr;
    int selected = -1;
    QColor tint = QColor(0x00, 0x7a, 0xff);
    QColor unselectedTint = QColor(0x99, 0x99, 0x99);
    QColor barTint = QColor(0xf9, 0xf9, 0xf9);
    QFont titleFont;
};

class UITabBarController;

class UITabBarControllerDelegate {
public:
    virtual ~UITabBarControllerDelegate() = default;
    // Asked when the user taps a tab; false keeps the current tab.
    virtual bool shouldSelect(UITabBarController &, UIViewController &) { return true; }
    virtual void didSelect(UITabBarController &, UIViewController &) { }
};

// Tabs of screens, one on screen at a time, switched by the tab bar at the bottom.
class UITabBarController : public UIViewController {
    Q_OBJECT
public:
    std::vector<Ptr> viewControllers() const { return tabs; }
    void setViewControllers(std::vector<Ptr> controllers);
    int selectedIndex() const { return selected; }
    void setSelectedIndex(int index);
    Ptr selectedViewController() const;
    void setSelectedViewController(const Ptr &controller);

    UITabBar *tabBar();
    void setTabBarHidden(bool hidden);
    bool isTabBarHidden() const { return barHidden; }

    void setDelegate(std::weak_ptr<UITabBarControllerDelegate> delegate) { tabDelegate = std::move(delegate); }
    std::shared_ptr<UITabBarControllerDelegate> delegate() const { return tabDelegate.lock(); }

    // A tap on a tab: asks the delegate, selects, and tells the delegate.
    void userSelect(int index);

protected:
    void loadView() override;
    std::vector<UIViewController *> childrenOnScreen() const override;

private:
    void select(int index, bool fromUser);
    void refreshItems();

    std::vector<Ptr> tabs;
    int selected = -1;
    UITabBar *bar = nullptr;
    UIFillView *stage = nullptr;
    bool barHidden = false;
    std::weak_ptr<UITabBarControllerDelegate> tabDelegate;
};
