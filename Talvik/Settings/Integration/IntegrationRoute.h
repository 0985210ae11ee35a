#pragma once

#include "Core/Model/Enum/IntegrationService.h"
#include "Platform/UI/UIRoute.h"

class IntegrationViewController;

// The linked-account screen opens at one service.
template <>
struct UIRoute<IntegrationViewController> {
    using Input = IntegrationService;
};
