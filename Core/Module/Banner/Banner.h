#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class UIViewController;

// The standard notice: a coloured strip with white text that slides down from the top of the current screen, stays
// for a few seconds and slides away. A presented banner looks after itself: it goes with the screen it is on, and
// deletes itself once it has left (or at once when there is nothing to show it on). Over a scrolling list it pushes
// the list down rather than hiding its top. The share program shows none.
class Banner : public QWidget {
    Q_OBJECT
    // The banner's top edge over the screen's: the slides in and out move it, and the banner keeps it whatever else
    // changes its size (a list's scroll bar, the list's room for it).
    Q_PROPERTY(double top READ topEdge WRITE setTopEdge)
public:
    static constexpr double defaultDuration = 5;
    static constexpr double animationDuration = 0.25;
    static constexpr int inset = 8;

    // No colour means the failure red.
    explicit Banner(const QString &text, const std::optional<QColor> &color = std::nullopt);

    QLabel *label();

    // On the given screen, or on the topmost screen of the key window when none is given, as that is on the later
    // turn of the main queue where the rest happens; the banner leaves `duration` seconds (none: 5) after it has come in.
    void present(UIViewController *on, std::optional<double> duration = defaultDuration);

private:
    static QWidget *topmostView();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void enter(double duration);
    void leave();
    int widthOnScreen() const;
    int heightFor(int width) const;
    double topEdge() const { return top; }
    void setTopEdge(double y);
    void place(double y);
    void makeRoom(bool leaving = false);

    QColor color;
    QLabel *textLabel = nullptr;
    double top = 0;
};
