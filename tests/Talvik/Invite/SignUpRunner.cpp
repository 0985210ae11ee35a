// A second, logged-out installation for the invitation road test: started with the invitation's link as its
// argument, as a person's click starts the app, it logs in with the invited address, signs up with the given picture
// from the gallery and, once on its tabs, prints "signed-up <user id> <session>" and quits; "stuck <screen>" when a
// step does not come within a minute. Arguments: PORT EMAIL PICTURE LINK
#include "Core/Model/User.h"
#include "Core/Module/Keychain/Keychain.h"
#include "Core/Store/User/StoreUser.h"
#include "Core/UI/Generic/View/UIViewControllerExt.h"
#include "Platform/Media/MediaAsset.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UIView.h"
#include "Platform/UI/UIWindow.h"
#include "Talvik/App/Delegate/AppDelegate.h"
#include "Talvik/Invite/InviteSignUpOptionalInfoViewController.h"
#include "Talvik/Invite/InviteSignUpProfilePhotoViewController.h"
#include "Talvik/Invite/InviteSignUpRequiredInfoViewController.h"
#include "Talvik/Login/LoginEmailViewController.h"
#include "Talvik/UI/Button/Button.h"
#include "Talvik/UI/TextField/TextField.h"

#include "tests/support/AppRunner.h"

#include <QApplication>
#include <QTimer>

#include <iostream>

namespace {

UIViewController *topmost()
{
    UIViewController *found = nullptr;
    for (const auto &shown : UIApplication::shared().windows())
        if (!shown->isHidden() && shown->rootViewController())
            found = &UIViewControllerExt::topmostViewController(*shown->rootViewController());
    return found;
}

} // namespace

int main(int argc, char *argv[])
{
    AppRunner runner(argc, argv);
    if (!runner.start(4))
        return 2;
    QStringList &arguments = runner.arguments;
    const QString email = arguments.takeFirst();
    const QString picture = arguments.takeFirst();
    Keychain::keepItemsInMemory();
    UIViewAnimation::setAnimationsEnabled(false);

    // One step per screen, each taken once.
    QStringList done;
    int ticks = 0;
    QTimer driver;
    driver.setInterval(100);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        UIViewController *top = topmost();
        if (++ticks > 600) {
            std::cout << "stuck " << (top ? top->typeName().toStdString() : "nothing") << std::endl;
            QApplication::exit(1);
            return;
        }
        const auto once = [&](const QString &step) {
            if (done.contains(step))
                return false;
            done << step;
            return true;
        };
        if (auto *login = dynamic_cast<LoginEmailViewController *>(top); login && once("email")) {
            login->emailTextField->setText(email);
            login->onEditingChangedEmail();
            login->continueButton->click();
        } else if (auto *first = dynamic_cast<InviteSignUpRequiredInfoViewController *>(top); first && once("first")) {
            first->onTapContinue();
        } else if (auto *second = dynamic_cast<InviteSignUpOptionalInfoViewController *>(top);
                   second && once("second")) {
            second->createAccount();
        } else if (auto *third = dynamic_cast<InviteSignUpProfilePhotoViewController *>(top)) {
            if (once("picture")) {
                GalleryPickerViewController gallery;
                third->getSelectedLibrary(gallery, {Platform::MediaAsset::file(picture)});
            } else if (third->localMedia && once("finish")) {
                third->onTapSkip();
            }
        } else if (done.contains(QStringLiteral("finish")) && Store::User::current() && Keychain::session()
                   && !dynamic_cast<InviteSignUpProfilePhotoViewController *>(top)) {
            std::cout << "signed-up " << Store::User::current()->id() << " " << Keychain::session()->toStdString()
                      << std::endl;
            QApplication::exit(0);
        }
    });
    driver.start();
    return UIApplication::shared().run(std::make_shared<AppDelegate>(), arguments);
}
