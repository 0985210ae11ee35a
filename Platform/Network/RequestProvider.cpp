/*
 * Turns a target into a URL request, sends it through a session and passes the outcome to the
 * plugins and then the caller. send() returns a handle, while the building waits for the first
 * paint and the installed preparation. Then the plugins' willSend steps run, and the session task
 * is made, tied to the handle and resumed. Failures to build, early cancels and session results
 * all leave through one finish function. downloadTask() shares the building but none of the later
 * steps.
 */
#include "Platform/Network/RequestProvider.h"

#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/FirstPaint.h"
#include "Platform/Network/RequestPreparation.h"

#include <atomic>
#include <mutex>

namespace Platform {

namespace {

// The caller may hold this before a session task exists. The flags remember an early cancel, which
// send() checks just before making the task; later cancels go through the weak pointer, which does
// not keep the task alive.
class RequestHandle : public Cancellable {
public:
    void cancel() override
    {
        cancelled = true;
        if (auto t = task.lock())
            t->cancel();
    }
    void cancelUnlessSent() override
    {
        // Before its task is made the request has not gone out: it never starts.
        withheld = true;
        if (auto t = task.lock())
            t->cancelUnlessSent();
    }
    // Reports cancel() only; cancelUnlessSent() leaves it false.
    bool isCancelled() const override { return cancelled; }

    std::atomic<bool> cancelled{false};
    std::atomic<bool> withheld{false};
    std::weak_ptr<URLSessionTask> task;
};

std::mutex preparationLock;
// Callers hold preparationLock for as long as they use the reference.
RequestPreparation::Preparation &preparation()
{
    static RequestPreparation::Preparation installed;
    return installed;
}

} // namespace

void RequestPreparation::set(Preparation replacement)
{
    std::lock_guard guard(preparationLock);
    preparation() = std::move(replacement);
}

void RequestPreparation::prepare(std::function<void()> ready)
{
    // Copied under the lock and called outside it, so a preparation may itself call set() or
    // prepare() without a deadlock.
    Preparation installed;
    {
        std::lock_guard guard(preparationLock);
        installed = preparation();
    }
    if (installed)
        installed(std::move(ready));
    else
        ready();
}

QUrl targetURL(const TargetType &target)
{
    // Joined as text, not resolved: a base path of /api and a path of /user give /api/user, where
    // QUrl::resolved would give /user.
    return QUrl(target.baseURL().toString() + target.path());
}

Endpoint RequestProviderCore::defaultEndpointMapping(const TargetType &target)
{
    Endpoint endpoint;
    endpoint.url = targetURL(target);
    endpoint.method = target.method();
    endpoint.task = target.task();
    if (std::optional<HTTPHeaders> headers = target.headers()) {
        endpoint.headers = *headers;
        // Tells an empty header set from none at all; downloadTask() refuses the latter.
        endpoint.hasHeaders = true;
    }
    return endpoint;
}

RequestProviderCore::RequestProviderCore(ProviderConfiguration configuration)
    : config(std::move(configuration))
{
    // urlRequest() calls the mapping unchecked, and an empty std::function would throw.
    if (!config.endpointMapping)
        config.endpointMapping = &RequestProviderCore::defaultEndpointMapping;
}

Result<URLRequest, RequestError> RequestProviderCore::urlRequest(const TargetType &target) const
{
    const Endpoint endpoint = config.endpointMapping(target);
    Result<URLRequest, QString> built = URLRequest::make(endpoint.url, endpoint.method, endpoint.headers);
    if (!built)
        return Result<URLRequest, RequestError>::failure(RequestError::encodingFailure(built.error()));
    URLRequest request = std::move(built).value();
    request.timeoutInterval = config.timeout;
    request.onlyReads = target.onlyReads();
    // Without an encoding, parameters the task may hold are not written.
    if (endpoint.task.encoding) {
        Result<URLRequest, QString> encoded =
            endpoint.task.encoding->encode(std::move(request), endpoint.task.parameters);
        if (!encoded)
            return Result<URLRequest, RequestError>::failure(RequestError::encodingFailure(encoded.error()));
        request = std::move(encoded).value();
    }
    // Plugins come after the encoding, so each sees the written parameters and the changes of the
    // plugins before it.
    for (const auto &plugin : config.plugins)
        request = plugin->prepare(std::move(request), target);
    return Result<URLRequest, RequestError>::success(std::move(request));
}

std::shared_ptr<Cancellable> RequestProviderCore::send(std::shared_ptr<const TargetType> target,
                                                       Completion completion) const
{
    auto handle = std::make_shared<RequestHandle>();
    // Plugins and session are shared with the provider; copies keep them for requests in flight.
    auto plugins = config.plugins;
    auto session = config.session ? config.session : URLSession::shared();
    // Every didReceive sees the session's own result before a process step can replace it.
    auto finish = [plugins, target, completion](RequestResult result) {
        for (const auto &plugin : plugins)
            plugin->didReceive(result, *target);
        for (const auto &plugin : plugins)
            result = plugin->process(std::move(result), *target);
        if (completion)
            completion(std::move(result));
    };

    // The request is built when it can be sent: its headers may read the keychain, which the program's preparation
    // may read ahead off the main thread first.
    FirstPaint::whenPainted([core = *this, handle, plugins, session, target, finish] {
        // The captures are copies, so the provider may be gone when the preparation calls back.
        RequestPreparation::prepare([core, handle, plugins, session, target, finish] {
            Result<URLRequest, RequestError> request = core.urlRequest(*target);
            if (!request) {
                // The handle is not consulted here: a cancelled request that cannot be built
                // reports an encoding failure, and plugins get didReceive without willSend.
                MainDispatch::async([finish, error = request.error()] { finish(RequestResult::failure(error)); });
                return;
            }
            MainDispatch::run([handle, plugins, session, target, finish, request = std::move(request).value()] {
                if (handle->cancelled || handle->withheld) {
                    finish(RequestResult::failure(RequestError::transportFailure(RequestError::Transport::cancelled,
                                                                                 QStringLiteral("Cancelled."))));
                    return;
                }
                for (const auto &plugin : plugins)
                    plugin->willSend(request, *target);
                auto task = session->dataTask(
                    request, [finish](Result<Response, RequestError> result) { finish(std::move(result)); });
                // Set before resume(), so that a cancel can reach the task once it runs.
                handle->task = task;
                task->resume();
            });
        });
    });
    return handle;
}

std::shared_ptr<URLSessionTask> RequestProviderCore::downloadTask(const TargetType &target, URLSession &session) const
{
    // The mapping runs here and again in urlRequest(), so the check holds only if both calls give
    // the same endpoint.
    const Endpoint endpoint = config.endpointMapping(target);
    if (!endpoint.url.isValid() || !endpoint.hasHeaders)
        return nullptr;
    Result<URLRequest, RequestError> request = urlRequest(target);
    if (!request)
        return nullptr;
    return session.downloadTask(request.value());
}

RequestResult filterSuccessfulStatusCodes(Response response)
{
    // Both ends count: 200 and 299 pass, while 199 and 300 become failures that carry the reply.
    if (response.statusCode >= 200 && response.statusCode <= 299)
        return RequestResult::success(std::move(response));
    return RequestResult::failure(RequestError::statusCode(std::move(response)));
}

} // namespace Platform
