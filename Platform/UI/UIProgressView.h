/*
 * Declares a progress bar whose fraction is also a Qt property, so that an animation can set it by
 * name.
 */
#pragma once

#include <QColor>
#include <QWidget>

// A thin bar filled to a fraction between 0 and 1.
class UIProgressView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double progress READ progress WRITE setProgressValue)
public:
    explicit UIProgressView(QWidget *parent = nullptr);

    double progress() const { return value; }
    void setProgress(double progress, bool animated = false);
    void setProgressTintColor(const QColor &color);
    void setTrackTintColor(const QColor &color);
    QSize sizeHint() const override { return QSize(100, 4); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The property's writer; it changes the value at once, where setProgress() may animate.
    void setProgressValue(double progress);

    double value = 0;
    QColor tint = QColor(0x00, 0x7a, 0xff);
    QColor track = QColor(0xe5, 0xe5, 0xea);
};
