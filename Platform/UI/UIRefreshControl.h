#pragma once

#include <QWidget>

class QLabel;
class UIActivityIndicatorView;
class UIScrollView;

// Pull-to-refresh. On the desktop the pull is the wheel turned further up while the list is at its top; the
// control then spins above the content and sends valueChanged until endRefreshing().
class UIRefreshControl : public QWidget {
    Q_OBJECT
public:
    static constexpr int barHeight = 60;
    static constexpr int pullThreshold = 360;

    explicit UIRefreshControl(QWidget *parent = nullptr);

    bool isRefreshing() const { return refreshing; }
    // Shows the spinner without sending valueChanged.
    void beginRefreshing();
    void endRefreshing();
    void setAttributedTitle(const QString &title);

    // Called by the scroll view.
    void attach(UIScrollView *scrollView);
    // A pull by the user: spins and sends valueChanged.
    void userPulled();

signals:
    void valueChanged();

private:
    UIScrollView *owner = nullptr;
    UIActivityIndicatorView *spinner = nullptr;
    QLabel *title = nullptr;
    bool refreshing = false;
};
