#pragma once

#include "Platform/UI/UITextView.h"

// A text view whose font is a named text style; as StyledLabel.
class StyledTextView : public UITextView {
    Q_OBJECT
public:
    explicit StyledTextView(QWidget *parent = nullptr);

    QString textStyle() const { return styleName; }
    void setTextStyle(const QString &name);

private:
    QString styleName;
};
