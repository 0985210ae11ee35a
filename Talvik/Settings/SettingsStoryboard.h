#pragma once

#include "Core/Model/Enum/IntegrationService.h"
#include "Core/Module/Notification/Notifiable.h"
#include "Platform/UI/UINavigationController.h"
#include "Talvik/App/AppFeatures.h"
#include "Talvik/App/Presentation/StoryboardPresentable.h"

#include <optional>

// The settings flow in a window of its own: Done closes it, and so does a logout, wherever it started. A service
// handed in opens that service's screen once the settings screen is on.
class SettingsNavigationController : public UINavigationController,
                                     public StoryboardControllerPresentable<std::optional<IntegrationService>>,
                                     public virtual Notifiable {
    Q_OBJECT
public:
    void viewWillPresent(const std::optional<IntegrationService> &service) override;
    void onTapDone();
    // The settings screen's own logout is coming: once it has been announced the flow closes, then the feed opens
    // the login.
    void prepareForOwnLogout() { ownLogout = true; }

protected:
    void viewDidLoad() override;

private:
    void close();
    bool closing = false;
    bool ownLogout = false;
};

struct SettingsStoryboard : StoryboardInitialControllerPresentable<SettingsStoryboard, SettingsNavigationController> {
    static std::shared_ptr<UIStoryboard> makeStoryboard();
};

// What the shell and the link router open of the settings.
class SettingsFeatureImpl : public SettingsFeature {
public:
    void openSettings() override;
    void openIntegration(IntegrationService service) override;
    std::shared_ptr<UIBarButtonItem> makeAdminBarButtonItem(std::function<void()> onTap) override;
    void openAdminTools(const AccountRef &account) override;
};
