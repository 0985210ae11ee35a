#pragma once

#include "Platform/Foundation/Guarded.h"
#include "Talvik/App/AppFeatures.h"
#include "Talvik/TargetType/LinkAPI.h"

// The social network's share of the launch, the stored token sent again, data access asked for again, and the
// linked-account list, whose every reply updates the broken-link flag the feed reads.
class SocialNetwork : public SocialNetworkFeature, public LinkAPIConsumer {
public:
    // The desktop's login answers on its own loopback port: launches and links need no forwarding.
    void launched(const std::optional<QUrl> &) override { }
    void opened(const QUrl &) override { }
    void refreshLink() override;
    void checkDataAccess(UIViewController *screen) override;
    void refreshLinkedAccounts(bool onlyWhenStale) override;
};
