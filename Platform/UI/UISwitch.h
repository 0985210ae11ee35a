/*
 * A checkable Qt button that paints itself as a switch and keeps its on state in the base class's
 * checked flag.
 */
#pragma once

#include <QAbstractButton>
#include <QColor>

// The on/off switch; valueChanged follows a change by the user.
class UISwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit UISwitch(QWidget *parent = nullptr);

    bool isOn() const { return isChecked(); }
    void setOn(bool on, bool animated = false);
    QColor onTintColor() const { return onTint; }
    void setOnTintColor(const QColor &color);
    // With the Fixed size policy set in the constructor, layouts keep to exactly this size.
    QSize sizeHint() const override { return QSize(51, 31); }

signals:
    void valueChanged();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor onTint = QColor(0x34, 0xc7, 0x59);
};
