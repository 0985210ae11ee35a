#pragma once

#include "Platform/Network/NetworkLoggerPlugin.h"
#include "Platform/Network/RequestProvider.h"

#include <functional>

// The fire-and-forget client of the report families: no result-code handling, nothing decoded, nothing retried.
template <typename Target>
class BasicAPIProvider {
public:
    explicit BasicAPIProvider(Platform::ProviderConfiguration configuration = {})
        : requestLayerProvider(withLogger(std::move(configuration)))
    {
    }

private:
    // Reports go out through their owner's scope (RequestScope), which alone may send.
    friend class RequestScope;

    // Sends the target and forgets it.
    void request(const Target &target) const { requestLayerProvider.request(target, {}); }

    // Sends the target and tells whether the backend accepted it (a 2xx reply); for a report that may only be
    // dropped once it has arrived.
    void request(const Target &target, std::function<void(bool accepted)> done) const
    {
        requestLayerProvider.request(target, [done = std::move(done)](Platform::RequestResult result) {
            if (done)
                done(result && result.value().statusCode >= 200 && result.value().statusCode <= 299);
        });
    }

    Platform::RequestProvider<Target> requestLayerProvider;

    static Platform::ProviderConfiguration withLogger(Platform::ProviderConfiguration configuration)
    {
        configuration.plugins.insert(configuration.plugins.begin(), std::make_shared<Platform::NetworkLoggerPlugin>());
        return configuration;
    }
};
