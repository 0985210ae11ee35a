#pragma once

#include "Platform/Network/RequestError.h"
#include "Platform/Network/TargetType.h"

namespace Platform {

using RequestResult = Result<Response, RequestError>;

// Steps a provider runs for every request, in plugin order.
class PluginType {
public:
    virtual ~PluginType() = default;
    // May change the request before it is sent.
    virtual URLRequest prepare(URLRequest request, const TargetType &) { return request; }
    virtual void willSend(const URLRequest &, const TargetType &) { }
    virtual void didReceive(const RequestResult &, const TargetType &) { }
    // May replace the result before the caller sees it.
    virtual RequestResult process(RequestResult result, const TargetType &) { return result; }
};

} // namespace Platform
