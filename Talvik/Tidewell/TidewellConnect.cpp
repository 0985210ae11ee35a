#include "Talvik/Tidewell/TidewellConnect.h"

#include "Core/API/Context/APIEnvironment.h"
#include "Core/API/Error/Connect/ConnectErrors.h"
#include "Core/API/Response/Connect/ConnectAPIResponses.h"
#include "Core/Module/Notification/Name/TidewellNotificationName.h"
#include "Core/Module/Notification/Notifiable.h"

void TidewellConnect::connectTidewell(const QString &token)
{
    const auto session = APIEnvironment::sessionWhenSent();
    connectApiProvider().request<GrandmaFromTokenResponse>(
        ConnectAPI::grandmaFromToken(token), nullptr,
        Platform::guarded(
            lifetime, [session](Platform::Result<GrandmaFromTokenResponse, Platform::RequestError> result) {
                if (!APIEnvironment::isCurrentSession(*session))
                    return;
                if (!result) {
                    if (const auto code = ConnectErrorsExt::resultCode(result.error()))
                        GrandmaFromTokenError(*code).handle();
                    return;
                }
                NotificationCenterExt::post(NotificationNameExt::showTabTidewell(), result.value().grandma->id());
            }));
}
