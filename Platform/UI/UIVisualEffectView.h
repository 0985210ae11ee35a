#pragma once

#include <QWidget>

// A view that frosts what lies beneath it; subviews go into its content view, which fills it. The light style
// veils the screen below in translucent white.
class UIVisualEffectView : public QWidget {
    Q_OBJECT
public:
    enum class BlurStyle { extraLight, light, dark };

    explicit UIVisualEffectView(BlurStyle style, QWidget *parent = nullptr);

    BlurStyle blurStyle() const { return style; }
    QWidget *contentView() const { return content; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    BlurStyle style;
    QWidget *content;
};
