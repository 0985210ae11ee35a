#pragma once

#include "Core/API/Coding/JSONCoding.h"
#include "Core/API/Provider/APIUnauthorizedSegueable.h"
#include "Platform/Network/RequestProvider.h"

#include <concepts>
#include <functional>
#include <memory>
#include <type_traits>

// A reply type that is decoded with its own decoder instead of the API decoder.
template <typename T>
concept CustomJSONDecodable = requires
{
    {
        T::jsonDecoder()
        } -> std::convertible_to<JSONDecoder>;
};

template <typename T>
JSONDecoder getDecoderForDecodable()
{
    if constexpr (CustomJSONDecodable<T>)
        return T::jsonDecoder();
    else
        return JSONDecoder::apiDecoder();
}

namespace APIProviderDetail {

// The plugins of every main-backend provider: the network logger, then the result-code step.
std::vector<std::shared_ptr<Platform::PluginType>> defaultPlugins();

// The failure path: reads the result code of the carried reply and reacts to 1001 (the screen's own reaction, or
// the `notAuthorized` notification) before the caller hears of the failure.
void handleFailure(const Platform::RequestError &error, APIUnauthorizedSegueable *segueable);

// The "enableDebugging" log of a reply body; values under secret-looking keys are masked.
void logDebugBody(const QByteArray &body);

} // namespace APIProviderDetail

// The client of one main-backend endpoint family: form-encoded POSTs with "user-agent" and "x-auth-session",
// result-code handling, a 2xx filter and decoding with the API decoder. Completions run on the main thread.
template <typename Target>
class APIProvider {
public:
    template <typename T>
    using Completion = std::function<void(Platform::Result<T, Platform::RequestError>)>;

    // The configuration's plugins come after the default ones; its session and time-out replace the defaults.
    explicit APIProvider(Platform::ProviderConfiguration configuration = {})
        : requestLayerProvider(withDefaults(std::move(configuration)))
    {
    }

    // The request the target is sent as, headers and body included.
    Platform::Result<Platform::URLRequest, Platform::RequestError> urlRequest(const Target &target) const
    {
        return requestLayerProvider.urlRequest(target);
    }

    // The session's download task for the target's request, not started; none when the request cannot be built.
    std::shared_ptr<Platform::URLSessionTask> downloadTask(const Target &target, Platform::URLSession &session) const
    {
        return requestLayerProvider.downloadTask(target, session);
    }

private:
    // Requests go out through their owner's scope (RequestScope), which alone may send.
    friend class RequestScope;

    // Sends the target and decodes a success as `T`. The error delegate (usually the calling screen, as a
    // shared_ptr, or nullptr) is consulted only on result 1001. It is held weakly, so a screen closed while its
    // request runs goes at once; a 1001 that arrives after it has gone is broadcast as for a request without one.
    template <typename T, typename DelegatePointer = std::nullptr_t>
    std::shared_ptr<Platform::Cancellable> request(const Target &target, DelegatePointer errorDelegate = nullptr,
                                                   Completion<T> completion = {}, bool enableDebugging = false) const
    {
        auto weakDelegate = weakReference(errorDelegate);
        return requestLayerProvider.request(target, [weakDelegate, completion = std::move(completion),
                                                     enableDebugging](Platform::RequestResult result) {
            if (!result) {
                APIUnauthorizedSegueable *segueable = nullptr;
                std::shared_ptr<void> alive;
                if constexpr (!std::is_same_v<DelegatePointer, std::nullptr_t>) {
                    using Delegate = typename DelegatePointer::element_type;
                    if constexpr (std::is_polymorphic_v<Delegate>) {
                        const auto delegate = weakDelegate.lock();
                        segueable = dynamic_cast<APIUnauthorizedSegueable *>(delegate.get());
                        alive = delegate;
                    }
                }
                APIProviderDetail::handleFailure(result.error(), segueable);
                if (completion)
                    completion(Platform::Result<T, Platform::RequestError>::failure(std::move(result).error()));
                return;
            }
            if (enableDebugging)
                APIProviderDetail::logDebugBody(result.value().data);
            Platform::RequestResult filtered = Platform::filterSuccessfulStatusCodes(std::move(result).value());
            if (!filtered) {
                if (completion)
                    completion(Platform::Result<T, Platform::RequestError>::failure(std::move(filtered).error()));
                return;
            }
            Platform::Result<T, Platform::RequestError> decoded =
                Platform::mapResponse<T>(filtered.value(), getDecoderForDecodable<T>());
            if (completion)
                completion(std::move(decoded));
        });
    }

    Platform::RequestProvider<Target> requestLayerProvider;

    template <typename D>
    static std::weak_ptr<D> weakReference(const std::shared_ptr<D> &delegate)
    {
        return delegate;
    }
    static std::nullptr_t weakReference(std::nullptr_t) { return nullptr; }

    static Platform::ProviderConfiguration withDefaults(Platform::ProviderConfiguration configuration)
    {
        auto plugins = APIProviderDetail::defaultPlugins();
        plugins.insert(plugins.end(), configuration.plugins.begin(), configuration.plugins.end());
        configuration.plugins = std::move(plugins);
        return configuration;
    }
};
