#pragma once

#include "Platform/UI/UIViewController.h"

#include <vector>

class QAbstractButton;

// A screen covered by a light blur with a centred column of buttons stacked from the bottom edge upward, shown in a
// window of its own. The buttons' own actions decide what a tap does; the dialog drops its window when it goes.
class FullscreenDialog : public UIViewController {
    Q_OBJECT
public:
    FullscreenDialog();

    // Buttons are placed in the blur's content view, or in the view itself when it has no blur.
    QWidget *contentView();
    // Puts the button on top of the column and returns the dialog, so calls can be chained.
    FullscreenDialog &add(QAbstractButton *button);
    const std::vector<QAbstractButton *> &buttons() const { return list; }

protected:
    void loadView() override;
    void viewDidDisappear(bool animated) override;

private:
    std::vector<QAbstractButton *> list;
};
