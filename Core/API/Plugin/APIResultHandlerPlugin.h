#pragma once

#include "Platform/Network/Plugin.h"

// The backend's own rule on top of HTTP: a reply whose "result" is not the integer 1000 (also when it is missing
// or the body is not JSON) becomes a status failure carrying the reply. The HTTP status plays no part here.
class APIResultHandlerPlugin : public Platform::PluginType {
public:
    Platform::RequestResult process(Platform::RequestResult result, const Platform::TargetType &target) override;
};
