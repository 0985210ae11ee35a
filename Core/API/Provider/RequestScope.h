#pragma once

#include "Core/API/Provider/APIProvider.h"
#include "Platform/Foundation/Guarded.h"

#include <QtGlobal>

#include <map>
#include <memory>

// The requests of one owner that must not outlive it (an account): each goes out through its family's provider,
// and when the scope goes, those still under way are cancelled and their completions never run. Inside a
// completion the scope, and whatever holds it, is alive.
class RequestScope {
public:
    RequestScope() = default;
    RequestScope(const RequestScope &) = delete;
    RequestScope &operator=(const RequestScope &) = delete;
    ~RequestScope()
    {
        for (const auto &[id, entry] : underWay)
            entry->request->cancel();
    }

    // Sends the target as the provider does. What it returns lives exactly while the request is under way in this
    // scope: until its completion runs, or until the scope goes.
    template <typename T, typename Target, typename DelegatePointer = std::nullptr_t>
    std::weak_ptr<const void> request(const APIProvider<Target> &provider, const Target &target,
                                      DelegatePointer errorDelegate,
                                      typename APIProvider<Target>::template Completion<T> completion)
    {
        const quint64 id = ++sent;
        auto handle = provider.template request<T>(
            target, std::move(errorDelegate),
            Platform::guarded(lifetime, [this, id, completion = std::move(completion)](
                                            Platform::Result<T, Platform::RequestError> result) {
                underWay.erase(id);
                if (completion)
                    completion(std::move(result));
            }));
        if (!handle)
            return {};
        auto entry = std::make_shared<UnderWay>(UnderWay{std::move(handle)});
        underWay.emplace(id, entry);
        return entry;
    }

private:
    struct UnderWay {
        std::shared_ptr<Platform::Cancellable> request;
    };

    quint64 sent = 0;
    std::map<quint64, std::shared_ptr<UnderWay>> underWay;
    Platform::Lifetime lifetime;
};
