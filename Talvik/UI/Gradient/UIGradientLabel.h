#pragma once

#include "Talvik/App/Nib/Nibbable.h"

#include <QColor>
#include <QWidget>

#include <optional>

class UILabel;

// A text painted with a vertical two-colour gradient: the label's glyphs let the gradient through and nothing else
// of it shows. The label sets font, alignment and lines; `text` sets what it says. The gradient is painted with the
// colours and size in force, so later changes show.
class UIGradientLabel : public QWidget, public Nibbable<UIGradientLabel> {
    Q_OBJECT
public:
    explicit UIGradientLabel(QWidget *parent = nullptr);

    QWidget *contentView() const { return content; }
    UILabel *label() const { return textLabel; }

    // White while unset.
    QColor gradientTop() const { return top.value_or(QColor(Qt::white)); }
    void setGradientTop(const QColor &color);
    QColor gradientBottom() const { return bottom.value_or(QColor(Qt::white)); }
    void setGradientBottom(const QColor &color);
    std::optional<QString> text() const { return labelText; }
    void setText(const std::optional<QString> &text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *content = nullptr;
    UILabel *textLabel = nullptr;
    std::optional<QColor> top;
    std::optional<QColor> bottom;
    std::optional<QString> labelText;
};
