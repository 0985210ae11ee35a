#pragma once

#include <QColor>
#include <QWidget>

class QTimer;

// The spinning activity indicator.
class UIActivityIndicatorView : public QWidget {
    Q_OBJECT
public:
    enum class Style { medium, large };

    explicit UIActivityIndicatorView(QWidget *parent = nullptr);
    explicit UIActivityIndicatorView(Style style, QWidget *parent = nullptr);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const;
    bool hidesWhenStopped() const { return hidesStopped; }
    void setHidesWhenStopped(bool hides);
    QColor color() const { return tint; }
    void setColor(const QColor &color);
    // A spinner that stands alone among texts (a page loading) grows with the person's text size as they do; one on
    // a picture keeps its size.
    void setGrowsWithText(bool grows);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Style style = Style::medium;
    QTimer *timer = nullptr;
    int step = 0;
    bool hidesStopped = true;
    bool growsWithText = false;
    QColor tint = QColor(0x8e, 0x8e, 0x93);
};
