#pragma once

#include "Talvik/TargetType/VideochatAPI.h"

#include <QColor>
#include <QString>

#include <memory>

class UIViewController;

// The object of `unwindFromVideochatViewController`: the ended call's feedback (its chat id and the relative's user
// id) and the screen the call was placed from. Only that screen opens the form, so a call gets one form however
// many contact pages are open.
struct VideochatFeedbackPrompt {
    VideochatFeedback feedback;
    std::weak_ptr<UIViewController> presenter;

    bool isFor(const UIViewController &screen) const
    {
        const auto alive = presenter.lock();
        return alive && alive.get() == &screen;
    }
};

// The object of the three feedback banner notifications: what the banner says, in which colour, and the screen
// that opened the form, which alone shows it.
struct VideochatFeedbackBanner {
    QString text;
    QColor color;
    std::weak_ptr<UIViewController> presenter;

    bool isFor(const UIViewController &screen) const
    {
        const auto alive = presenter.lock();
        return alive && alive.get() == &screen;
    }
};
