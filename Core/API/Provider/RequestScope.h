#pragma once

#include "Core/API/Provider/APIProvider.h"
#include "Core/API/Provider/BasicAPIProvider.h"
#include "Platform/Foundation/Guarded.h"
#include "Platform/Network/URLSession.h"

#include <QtGlobal>

#include <map>
#include <memory>
#include <utility>

// One kind of request of which only the newest reply counts (a list reloaded, a room looked up again): a reply comes
// through only while no newer request of the kind has been sent and the kind has not been dropped since.
class NewestRequest {
public:
    // Sent and not answered yet.
    bool isUnderWay() const { return !handle.expired(); }
    // Whatever is under way of the kind is no longer wanted: its reply is dropped.
    void drop()
    {
        token.reset();
        handle.reset();
    }

private:
    friend class RequestScope;
    std::shared_ptr<const int> token;
    std::weak_ptr<const void> handle;
};

// The requests of one owner that must not outlive it (an account, or the logged-out app): the only way a request
// reaches the backend. Each goes out through its family's provider, and when the scope goes, those still under way
// are cancelled and their completions never run. Inside a completion the scope, and whatever holds it, is alive.
class RequestScope {
public:
    RequestScope() = default;
    RequestScope(const RequestScope &) = delete;
    RequestScope &operator=(const RequestScope &) = delete;
    ~RequestScope()
    {
        // A cancel may complete at once: taken out first, so no completion of this scope runs from here on.
        ending = true;
        const auto cancelled = std::exchange(underWay, {});
        for (const auto &[id, entry] : cancelled)
            entry->cancel();
    }

    // Nothing more goes out through this scope (its owner is ending): no request asked for from now on, and none
    // asked for before that has not gone out yet (it waits to be built, for the request layer, or for a connection),
    // whose completion then never runs. What has gone out still completes until the scope goes.
    void close()
    {
        closed = true;
        for (const auto &[id, entry] : underWay)
            entry->withhold();
    }

    // Sends the target as the provider does. What it returns lives exactly while the request is under way in this
    // scope: until its completion runs, or until the scope goes. A closed scope sends nothing.
    template <typename T, typename Target, typename DelegatePointer = std::nullptr_t>
    std::weak_ptr<const void>
    request(const APIProvider<Target> &provider, const Target &target, DelegatePointer errorDelegate = nullptr,
            typename APIProvider<Target>::template Completion<T> completion = {}, bool enableDebugging = false)
    {
        if (closed)
            return {};
        const quint64 id = ++sent;
        auto handle =
            provider.template request<T>(target, std::move(errorDelegate),
                                         Platform::guarded(lifetime,
                                                           [this, id, completion = std::move(completion)](
                                                               Platform::Result<T, Platform::RequestError> result) {
                                                               if (ending || withheld(result))
                                                                   return;
                                                               underWay.erase(id);
                                                               if (completion)
                                                                   completion(std::move(result));
                                                           }),
                                         enableDebugging);
        if (!handle)
            return {};
        auto entry = std::make_shared<UnderWay>(
            UnderWay{[handle] { handle->cancel(); }, [handle] { handle->cancelUnlessSent(); }});
        underWay.emplace(id, entry);
        return entry;
    }

    // The same for a kind of request of which only the newest reply counts: this one's completion runs only if no
    // newer one of the kind has been sent, and the kind not dropped, by the time its reply arrives.
    template <typename T, typename Target, typename DelegatePointer = std::nullptr_t>
    void request(NewestRequest &newest, const APIProvider<Target> &provider, const Target &target,
                 DelegatePointer errorDelegate, typename APIProvider<Target>::template Completion<T> completion)
    {
        auto token = std::make_shared<const int>(0);
        newest.token = token;
        newest.handle = request<T>(provider, target, std::move(errorDelegate),
                                   [token = std::weak_ptr<const int>(token), completion = std::move(completion)](
                                       Platform::Result<T, Platform::RequestError> result) {
                                       if (!token.expired() && completion)
                                           completion(std::move(result));
                                   });
    }

    // Sends a report through its fire-and-forget provider; nothing comes back, and a scope that goes later has no
    // say in it: a report, once sent, is the backend's.
    template <typename Target>
    void report(const BasicAPIProvider<Target> &provider, const Target &target)
    {
        if (!closed)
            provider.request(target);
    }

    // The same, telling whether the backend accepted it, unless the scope has gone by then.
    template <typename Target>
    void report(const BasicAPIProvider<Target> &provider, const Target &target, std::function<void(bool accepted)> done)
    {
        if (!closed)
            provider.request(target, Platform::guarded(lifetime, std::move(done)));
    }

    // A plain GET of a link that carries its own credentials (a media rendition): none of the API headers go along,
    // and it ends with the scope like every request.
    std::weak_ptr<const void>
    get(const Platform::URLRequest &request,
        std::function<void(Platform::Result<Platform::Response, Platform::RequestError>)> completion)
    {
        if (closed)
            return {};
        const quint64 id = ++sent;
        auto task = Platform::URLSession::shared()->dataTask(
            request,
            Platform::guarded(lifetime, [this, id, completion = std::move(completion)](
                                            Platform::Result<Platform::Response, Platform::RequestError> result) {
                if (ending || withheld(result))
                    return;
                underWay.erase(id);
                if (completion)
                    completion(std::move(result));
            }));
        if (!task)
            return {};
        auto entry =
            std::make_shared<UnderWay>(UnderWay{[task] { task->cancel(); }, [task] { task->cancelUnlessSent(); }});
        underWay.emplace(id, entry);
        task->resume();
        return entry;
    }

    // Alive while the scope is; safe to test from any thread, for work a reply set off elsewhere that must keep
    // nothing once its owner has gone.
    std::weak_ptr<const void> alive() const { return lifetime.weak(); }

private:
    struct UnderWay {
        std::function<void()> cancel;
        std::function<void()> withhold;
    };

    // The end of a request the scope's closing held back: nobody asked for it to be cancelled, so nobody is told.
    template <typename T>
    bool withheld(const Platform::Result<T, Platform::RequestError> &result) const
    {
        return closed && !result && result.error().kind == Platform::RequestError::Kind::transport
               && result.error().transport == Platform::RequestError::Transport::cancelled;
    }

    quint64 sent = 0;
    bool ending = false;
    bool closed = false;
    std::map<quint64, std::shared_ptr<UnderWay>> underWay;
    Platform::Lifetime lifetime;
};
