/*
 * Handles the linked network's recurring work: the token refresh and the data-access check are
 * handed to FacebookIntegration, while the linked-account list is requested from here directly.
 */
#include "Talvik/Settings/Integration/SocialNetwork.h"

#include "Core/API/Provider/RequestScope.h"
#include "Core/Module/Defaults/Defaults.h"
#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/Response/Link/LinkResponses.h"
#include "Talvik/Settings/Integration/FacebookIntegration.h"

void SocialNetwork::refreshLink()
{
    // Without a stored token there is nothing to send.
    (void)FacebookIntegration::make()->refresh();
}

void SocialNetwork::checkDataAccess(UIViewController *screen)
{
    FacebookIntegration::make()->checkDataAccess(screen);
}

void SocialNetwork::refreshLinkedAccounts(bool onlyWhenStale)
{
    // A reply received 47 hours ago stops the request; one of exactly 48 hours, or none on record,
    // lets it go out.
    if (onlyWhenStale) {
        const auto last = Defaults::lastReceived(QStringLiteral("LinkListResponse"));
        if (last && last->addSecs(48 * 3600) > Platform::DateFormatEnvironment::now())
            return;
    }
    // What matters is what decoding the reply does.
    Account::requests().request<LinkListResponse>(linkApiProvider(), LinkAPI::list());
}
