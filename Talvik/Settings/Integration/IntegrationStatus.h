#pragma once

#include "Platform/Foundation/Guarded.h"
#include "Talvik/TargetType/LinkAPI.h"
#include "Talvik/Utility/UnilateralBool.h"

#include <functional>

// Whether the Facebook link is on, as the server last said; `loaded` once it has answered at all.
class IntegrationStatus : public LinkAPIConsumer {
public:
    bool facebook = false;
    UnilateralBool loaded;

    // `completion` runs only after a list arrived; a failure changes nothing.
    void loadStatus(std::function<void()> completion);

private:
    Platform::Lifetime lifetime;
};
