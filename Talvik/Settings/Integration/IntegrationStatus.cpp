#include "Talvik/Settings/Integration/IntegrationStatus.h"

#include "Talvik/Response/Link/LinkResponses.h"

void IntegrationStatus::loadStatus(std::function<void()> completion)
{
    linkApiProvider().request<LinkListResponse>(
        LinkAPI::list(), nullptr,
        Platform::guarded(lifetime, [this, completion = std::move(completion)](
                                        Platform::Result<LinkListResponse, Platform::RequestError> r) {
            if (!r)
                return;
            for (const Integration &link : r.value().links)
                if (link.service == IntegrationService::facebook)
                    facebook = link.active;
            loaded = true;
            if (completion)
                completion();
        }));
}
