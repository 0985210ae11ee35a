/*
 * Declares a segmented control that keeps its titles, selection and tint as plain values and
 * derives its buttons from them.
 */
#pragma once

#include <QColor>
#include <QStringList>
#include <QWidget>

class QButtonGroup;
class QHBoxLayout;

// Side-by-side segments of which one is selected; valueChanged follows a choice by the user.
class UISegmentedControl : public QWidget {
    Q_OBJECT
public:
    // Stands for no selection; it can never match a segment's index, as those start at 0.
    static constexpr int noSegment = -1;

    explicit UISegmentedControl(const QStringList &items = {}, QWidget *parent = nullptr);

    void insertSegment(const QString &title, int index);
    void removeAllSegments();
    QString titleForSegment(int index) const;
    void setTitle(const QString &title, int index);
    int selectedSegmentIndex() const { return selected; }
    void setSelectedSegmentIndex(int index);
    void setTintColor(const QColor &color);

signals:
    void valueChanged();

protected:
    void changeEvent(QEvent *event) override;

private:
    // Must run after any change to the titles, the selection or the tint, since the buttons hold
    // copies.
    void rebuild();

    QStringList titles;
    int selected = noSegment;
    QColor tint = QColor(0x00, 0x7a, 0xff);
    QHBoxLayout *row = nullptr;
    QButtonGroup *group = nullptr;
};
