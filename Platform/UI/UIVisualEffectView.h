#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>

// A view that frosts what lies beneath it: the screen below as it is when the view shows, moves or resizes, blurred
// and veiled in the style's tint; subviews go into its content view, which fills it and stays sharp.
class UIVisualEffectView : public QWidget {
    Q_OBJECT
public:
    enum class BlurStyle { extraLight, light, dark };

    explicit UIVisualEffectView(BlurStyle style, QWidget *parent = nullptr);

    BlurStyle blurStyle() const { return style; }
    QWidget *contentView() const { return content; }

    // The platform's blur of a picture of what lies beneath, with a veil of the given colour over it.
    static QPixmap blurred(const QPixmap &under, const QColor &veil);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void frostLater();
    void frost();

    BlurStyle style;
    QWidget *content;
    QPixmap frosted;
    bool frostQueued = false;
};
