#pragma once

#include "Platform/Network/Plugin.h"
#include "Platform/Network/URLSession.h"

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace Platform {

// Lets a caller cancel a request it started.
class Cancellable {
public:
    virtual ~Cancellable() = default;
    virtual void cancel() = 0;
    // Cancels the request unless it has gone out already (it may still be on its way to the session, or wait there
    // for a connection); one already sent goes on to its answer. Either way nothing of it is written from now on.
    virtual void cancelUnlessSent() = 0;
    virtual bool isCancelled() const = 0;
};

// What a provider turns a target into before the request is built.
struct Endpoint {
    QUrl url;
    HTTPMethod method = HTTPMethod::post;
    Task task;
    HTTPHeaders headers;
    bool hasHeaders = false;
};

struct ProviderConfiguration {
    std::vector<std::shared_ptr<PluginType>> plugins;
    // The ordinary shared session unless another is given.
    std::shared_ptr<URLSession> session;
    std::chrono::milliseconds timeout{30000};
    // URL = base URL followed by path; the target's method, task and headers.
    std::function<Endpoint(const TargetType &)> endpointMapping;
};

// Sends targets of any type and reports each outcome once, on the main thread.
class RequestProviderCore {
public:
    using Completion = std::function<void(RequestResult)>;

    explicit RequestProviderCore(ProviderConfiguration configuration);

    std::shared_ptr<Cancellable> send(std::shared_ptr<const TargetType> target, Completion completion) const;

    // The request that send() would hand to the session, after every plugin's prepare step.
    Result<URLRequest, RequestError> urlRequest(const TargetType &target) const;

    // The session's download task for the target's request, not started; plugins' prepare steps apply, nothing
    // else does.
    std::shared_ptr<URLSessionTask> downloadTask(const TargetType &target, URLSession &session) const;

    const ProviderConfiguration &configuration() const { return config; }

    static Endpoint defaultEndpointMapping(const TargetType &target);

private:
    ProviderConfiguration config;
};

// The provider of one endpoint family.
template <typename Target>
class RequestProvider {
public:
    using Completion = RequestProviderCore::Completion;

    explicit RequestProvider(ProviderConfiguration configuration = {})
        : core(std::make_shared<RequestProviderCore>(std::move(configuration)))
    {
    }

    std::shared_ptr<Cancellable> request(const Target &target, Completion completion) const
    {
        return core->send(std::make_shared<const Target>(target), std::move(completion));
    }

    Result<URLRequest, RequestError> urlRequest(const Target &target) const { return core->urlRequest(target); }
    std::shared_ptr<URLSessionTask> downloadTask(const Target &target, URLSession &session) const
    {
        return core->downloadTask(target, session);
    }
    const ProviderConfiguration &configuration() const { return core->configuration(); }

private:
    std::shared_ptr<RequestProviderCore> core;
};

// Keeps a reply only when its status is 2xx; otherwise a status failure carrying it.
RequestResult filterSuccessfulStatusCodes(Response response);

// Decodes the whole body with the given decoder (anything with `decode<T>(QByteArray)` returning a Result whose
// error has description()); a failure carries the decoder's error and the reply.
template <typename T, typename Decoder>
Result<T, RequestError> mapResponse(const Response &response, const Decoder &decoder)
{
    auto decoded = decoder.template decode<T>(response.data);
    if (decoded)
        return Result<T, RequestError>::success(std::move(decoded).value());
    QString message = decoded.error().description();
    return Result<T, RequestError>::failure(
        RequestError::decoding(std::any(std::move(decoded).error()), std::move(message), response));
}

} // namespace Platform
