/*
 * Asks the server for the links and keeps whether Facebook's is on.
 */
#include "Talvik/Settings/Integration/IntegrationStatus.h"

#include "Core/API/Provider/RequestScope.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/Response/Link/LinkResponses.h"

void IntegrationStatus::loadStatus(std::function<void()> completion)
{
    Account::requests().request<LinkListResponse>(
        linkApiProvider(), LinkAPI::list(), nullptr,
        Platform::guarded(lifetime, [this, completion = std::move(completion)](
                                        Platform::Result<LinkListResponse, Platform::RequestError> r) {
            if (!r)
                return;
            for (const Integration &link : r.value().links)
                if (link.service == IntegrationService::facebook)
                    facebook = link.active;
            // Activated after the links are read and before the completion runs, so code that sees
            // `loaded`, the completion included, finds the answer already taken in.
            loaded.activate();
            if (completion)
                completion();
        }));
}
