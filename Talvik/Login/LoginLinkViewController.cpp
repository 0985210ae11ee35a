/*
 * Offers the two ways on after a sign-in link was mailed: opening the mail program or typing the
 * password. receive stores the address and the link-only flag, and has to run before viewDidLoad,
 * which reads the flag once to show or hide the password button. The address then travels to the
 * password screen in prepare and comes back in the unwind.
 */
#include "Talvik/Login/LoginLinkViewController.h"

#include "Core/Localization/Categories/Login.h"
#include "Core/Module/Analytics/AnalyticsEvent.h"
#include "Core/Module/Banner/Banner.h"
#include "Core/UI/Generic/View/UIViewControllerExt.h"
#include "Platform/Foundation/DeviceInfo.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UIStoryboard.h"
#include "Talvik/Login/LoginForm.h"
#include "Talvik/Login/LoginPasswordViewController.h"
#include "Talvik/UI/Button/Button.h"
#include "Talvik/UI/Text/StyledLabel.h"

#include <QVBoxLayout>

LoginLinkViewController::LoginLinkViewController()
{
    addUnwindAction(QStringLiteral("unwindToLoginLinkViewController"),
                    &LoginLinkViewController::unwindToLoginLinkViewController);
}

void LoginLinkViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    QVBoxLayout *column = LoginForm::column(view());
    sentEmailLabel = new StyledLabel(LocalizedString::Login::emailSent());
    sentEmailLabel->setTextStyle(QStringLiteral("Title3"));
    sentEmailLabel->setWordWrap(true);
    openEmailButton = new Button;
    openEmailButton->setTitle(LocalizedString::Login::openEmail());
    passwordButton = new Button;
    passwordButton->setTitle(LocalizedString::Login::ratherEnterPassword());
    passwordButton->setStylePrimary(false);
    column->addWidget(sentEmailLabel);
    column->addWidget(openEmailButton);
    column->addWidget(passwordButton);
    column->addStretch(1);
    // A flag that was never received compares unequal to true, so the button shows; only an
    // explicit true hides it.
    passwordButton->setVisible(linkOnlyUser != true);

    connect(openEmailButton, &UIButton::clicked, this, [this] { onTapOpenEmail(); });
    connect(passwordButton, &UIButton::clicked, this, [this] {
        // The second click of a double click comes once the password screen is on its way.
        if (auto *navigation = navigationController(); navigation && navigation->topViewController().get() != this)
            return;
        performGuardedSegue<LoginPasswordViewController>(*this);
    });
}

// The banner appears in two cases: no handler for mailto: is registered, in which case opening is
// not even tried, or opening it fails.
void LoginLinkViewController::onTapOpenEmail()
{
    log(AnalyticsEvent::loginOpenEmail());
    // The desktop's mail program is the handler of mailto: links; an empty one opens it without a new message.
    if (Platform::DeviceInfo::hasUrlSchemeHandler(QStringLiteral("mailto"))
        && UIApplication::shared().open(QUrl(QStringLiteral("mailto:"))))
        return;
    (new Banner(LocalizedString::Login::Error::emailApp()))->present(nullptr);
}

// Acts only when the destination is the password screen, so the preference is logged and the
// address handed over for that segue alone.
void LoginLinkViewController::prepare(UIStoryboardSegue &segue)
{
    UIViewController::prepare(segue);
    if (auto *password = segue.destinationAs<LoginPasswordViewController>()) {
        log(AnalyticsEvent::loginPreferPassword());
        password->email = email;
    }
}

// Takes over the address as the password screen last held it, so the next prepare passes on that
// one and not the one first received.
void LoginLinkViewController::unwindToLoginLinkViewController(UIStoryboardSegue &segue)
{
    if (auto *password = dynamic_cast<LoginPasswordViewController *>(segue.source()))
        email = password->email;
}

void LoginLinkViewController::receive(const LoginInfo &input)
{
    email = input.email;
    linkOnlyUser = input.linkOnly;
}
