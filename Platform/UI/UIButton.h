#pragma once

#include "Platform/UI/UIImage.h"

#include <QColor>
#include <QFlags>
#include <QMap>
#include <QPushButton>

#include <functional>

// A button with a title, title colour and image per state (normal, highlighted while pressed, disabled,
// selected), as the platform's buttons have. Its tap is clicked() (the platform's touch-up-inside).
class UIButton : public QPushButton {
    Q_OBJECT
public:
    enum class State { normal, highlighted, disabled, selected };

    explicit UIButton(QWidget *parent = nullptr);

    void setTitle(const QString &title, State state = State::normal);
    QString title(State state = State::normal) const;
    void setTitleColor(const QColor &color, State state = State::normal);
    QColor titleColor(State state = State::normal) const;
    void setImage(const UIImage &image, State state = State::normal);
    UIImage image(State state = State::normal) const;
    // Virtual: a button that paints its background through its layer keeps it there.
    virtual void setBackgroundColor(const QColor &color);
    virtual QColor backgroundColor() const { return background; }
    // Draws the button's images as templates in this colour; invalid keeps their own colours.
    QColor tintColor() const { return tint; }
    void setTintColor(const QColor &color);
    // Virtual: a button with a shape of its own keeps a radius set here over its own.
    virtual void setCornerRadius(double radius);
    // The keyboard's focus shows as a ring of this colour along the button's edge (round with a corner radius of
    // half its side), plain to see over any picture; invalid keeps the style's dotted frame.
    QColor focusRingColor() const { return focusRing; }
    void setFocusRingColor(const QColor &color);
    void setTitleFont(const QFont &font);
    // What the button does, in words: its tooltip and accessible name, for a button that shows a picture alone.
    void setAccessibilityLabel(const QString &label);
    // The image grows with the person's text size (never below its own size), as a symbol beside or instead of a
    // title does. Off for pictures that fill a button of a fixed size.
    bool adjustsImageSizeForAccessibilityContentSizeCategory() const { return adjustsImage; }
    void setAdjustsImageSizeForAccessibilityContentSizeCategory(bool adjusts);

    bool isSelected() const { return selected; }
    void setSelected(bool selected);
    // The state shown now.
    State currentState() const;
    QString currentTitle() const { return title(currentState()); }

    // Runs the action on every tap.
    void addTarget(std::function<void()> action);

    // Room for the image and title with a margin around them, as the platform's buttons take.
    QSize sizeHint() const override;

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    // After the shown title, colour or image changed.
    virtual void didRefresh() { }

private:
    void refresh();

    QMap<State, QString> titles;
    QMap<State, QColor> colors;
    QMap<State, UIImage> images;
    QColor background;
    QColor tint;
    QColor focusRing;
    double radius = 0;
    static constexpr int sideMargin = 12; // left and right of the image and title
    static constexpr int endMargin = 6;   // above and below them
    bool selected = false;
    bool adjustsImage = false;
};
