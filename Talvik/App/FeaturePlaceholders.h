#pragma once

#include "Talvik/App/AppFeatures.h"

// The answers of the features still to come. Each call logs one line saying what is not built and does nothing
// else; only the social network kit's notices of a launch and of a link say nothing. Each feature replaces
// its class here with its own code when it lands, so that none is left once they all have.

// Replaced by the helpful resources list, which the contact page opens.
class HelpfulResourcesPlaceholder {
public:
    void openHelpfulResources();
};

// Replaced by the call screens: a call placed from a person's page.
class OutgoingVideochatPlaceholder {
public:
    void startVideochat(const User &user);
};

// Replaced by the settings.
class SettingsPlaceholder : public SettingsFeature {
public:
    void openSettings() override;
    void openIntegration(IntegrationService service) override;
};

// Replaced by the social-network integration.
class SocialNetworkPlaceholder : public SocialNetworkFeature {
public:
    void launched(const std::optional<QUrl> &launchLink) override;
    void opened(const QUrl &url) override;
    void refreshLink() override;
    void checkDataAccess(UIViewController *screen) override;
    void refreshLinkedAccounts(bool onlyWhenStale) override;
};
