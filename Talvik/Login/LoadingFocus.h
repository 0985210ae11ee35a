#pragma once

#include <QPointer>

#include <initializer_list>

class QWidget;
class UIActivityIndicatorView;

// Disabling the focused field or button while a request runs passes the focus on to the next control (the
// call-support link); this gives it back once the request is over, so that typing and Enter go where they went.
class LoadingFocus {
public:
    // Before the controls are disabled.
    void hold(QWidget *view);
    // After they are enabled again. Focus the person has since given to something outside the screen stays there.
    void giveBack(QWidget *view);
    // A screen's loading look: its controls disabled and its indicator running while a request runs, with the
    // focus held and given back around it.
    void showLoading(bool loading, QWidget *view, std::initializer_list<QWidget *> controls,
                     UIActivityIndicatorView *indicator);

private:
    QPointer<QWidget> held;
};
