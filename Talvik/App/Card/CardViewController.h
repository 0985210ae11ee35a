#pragma once

#include "Platform/UI/UIViewController.h"

// A screen drawn as a card: its view has rounded corners that clip the content and a thin outline. Screens that
// should look like a card derive from it and call the base viewDidLoad first.
class CardViewController : public UIViewController {
    Q_OBJECT
public:
    static constexpr double cornerRadius = 16;
    static constexpr double borderWidth = 1;

protected:
    void viewDidLoad() override;

private:
    void cardify();
};
