/*
 * Sends the token to the backend and, on success, posts the id of the tablet user in the reply as
 * showTabTidewell, which the daily activity screen listens for.
 */
#include "Talvik/Tidewell/TidewellConnect.h"

#include "Core/API/Error/Connect/ConnectErrors.h"
#include "Core/API/Provider/RequestScope.h"
#include "Core/API/Response/Connect/ConnectAPIResponses.h"
#include "Core/Module/Notification/Name/TidewellNotificationName.h"
#include "Core/Module/Notification/Notifiable.h"
#include "Talvik/App/Account/Account.h"

void TidewellConnect::connectTidewell(const QString &token)
{
    Account::requests().request<GrandmaFromTokenResponse>(
        connectApiProvider(), ConnectAPI::grandmaFromToken(token), nullptr,
        Platform::guarded(lifetime, [](Platform::Result<GrandmaFromTokenResponse, Platform::RequestError> result) {
            if (!result) {
                // Only an error that carries a result code is handled; another failure ends here
                // with nothing posted.
                if (const auto code = ConnectErrorsExt::resultCode(result.error()))
                    GrandmaFromTokenError(*code).handle();
                return;
            }
            NotificationCenterExt::post(NotificationNameExt::showTabTidewell(), result.value().grandma->id());
        }));
}
