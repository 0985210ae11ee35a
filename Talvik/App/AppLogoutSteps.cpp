#include "Talvik/App/AppLogoutSteps.h"

#include "Platform/Services/WebView.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/Videochat/ProviderDelegate.h"

void AppLogoutSteps::endAccount()
{
    Account::logoutStarted();
}

void AppLogoutSteps::endCalls()
{
    ProviderDelegate::shared().endAllCalls();
}

void AppLogoutSteps::removeWebData()
{
    // Every page's cookies and storage go with the account.
    Platform::WebView::removeWebData();
}

void AppLogoutSteps::resetBadge()
{
    // The badge follows the unread count, which the logout's announcement sets to 0.
}
