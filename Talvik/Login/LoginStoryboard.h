#pragma once

#include "Talvik/App/Presentation/StoryboardPresentable.h"
#include "Talvik/Login/LoginEmailViewController.h"

// The login flow: e-mail, then the mailed link or the password, in its own navigation controller.
struct LoginStoryboard : StoryboardPresentable<LoginStoryboard> {
    static std::shared_ptr<UIStoryboard> makeStoryboard();

    // The segue of another storyboard that opens the flow over the whole window from its scene `From`; it is named
    // after the e-mail screen, which the flow shows first.
    template <class From>
    static UIStoryboard::Segue segueToLogin();

private:
    static UIStoryboard::Segue loginSegue(QString identifier);
};

template <class From>
UIStoryboard::Segue LoginStoryboard::segueToLogin()
{
    return loginSegue(UITypeName::of<From>() + QStringLiteral("->") + UITypeName::of<LoginEmailViewController>());
}
