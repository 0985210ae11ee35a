#pragma once

#include "Core/Store/Logout.h"

// What the app does when logout starts and once the store is cleared; installed with the app's features.
class AppLogoutSteps : public LogoutSteps {
public:
    void endAccount() override;
    void endCalls() override;
    void removeWebData() override;
    void resetBadge() override;
};
