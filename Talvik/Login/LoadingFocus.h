#pragma once

#include <QPointer>

class QWidget;

// Disabling the focused field or button while a request runs passes the focus on to the next control (the
// call-support link); this gives it back once the request is over, so that typing and Enter go where they went.
class LoadingFocus {
public:
    // Before the controls are disabled.
    void hold(QWidget *view);
    // After they are enabled again. Focus the person has since given to something outside the screen stays there.
    void giveBack(QWidget *view);

private:
    QPointer<QWidget> held;
};
