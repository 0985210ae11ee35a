#pragma once

#include "Core/Module/Notification/Notifiable.h"
#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Talvik/App/Modal/ModalViewController.h"
#include "Talvik/Login/PausedView.h"

#include <QDateTime>

class UIAlertController;

#include <functional>

// Covers the logged-in app while the family plan is paused; closes by itself once the server lifts the pause. A
// click beside the card asks the server again (at most every 2 s); the card's logout asks for the typed word.
class PausedModalViewController : public ModalViewController, public Notifiable, public LogoutDelegate {
    Q_OBJECT
public:
    const QString defaultPlanCode = QStringLiteral("default");
    const QString retailPlancode = QStringLiteral("retail");
    QDateTime date = Platform::DateFormatEnvironment::now();

    void dismissIfLifted();
    void pausedViewPicker(const QString &plancode);
    void performAction() override;
    void handleLogout() override;

protected:
    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;

private:
    std::shared_ptr<UIAlertController> makeLogoutConfirmation();
    // Dismisses the card, then announces the logout to the feed; once.
    void closeForLogout();

    bool closingForLogout = false;
};
