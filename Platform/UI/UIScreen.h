#pragma once

#include <QRect>
#include <QSize>

#include <memory>
#include <vector>

class QWidget;
class UIWindow;

// The phone-sized screen: one top-level desktop window (390 by 844 points unless resized) in which the program's
// windows are stacked by level, the newest on top within a level.
class UIScreen {
public:
    static constexpr int defaultWidth = 390;
    static constexpr int defaultHeight = 844;

    static UIScreen &main();

    QWidget *widget() const;
    QRect bounds() const;
    void resize(const QSize &size);
    // Desktop pixels per point.
    double scale() const;

    // Windows currently shown, from bottom to top.
    std::vector<std::shared_ptr<UIWindow>> windows() const;

    // Called by windows as they show, hide or change level.
    void attach(const std::shared_ptr<UIWindow> &window);
    void detach(const UIWindow *window);
    void restack();

private:
    UIScreen();
    struct Private;
    std::unique_ptr<Private> d;
};
