#include "Talvik/App/FeaturePlaceholders.h"

#include "Core/Log/Log.h"

namespace {

// The one line a placeholder logs; it names the step, never what it was handed (tokens, links).
void notBuilt(const char *step)
{
    Log::info(QStringLiteral("Not built yet: ") + QLatin1String(step));
}

} // namespace

void HelpfulResourcesPlaceholder::openHelpfulResources()
{
    notBuilt("helpful resources");
}

void OutgoingVideochatPlaceholder::startVideochat(const User &)
{
    notBuilt("outgoing videochat");
}

void SettingsPlaceholder::openSettings()
{
    notBuilt("settings");
}

void SettingsPlaceholder::openIntegration(IntegrationService)
{
    notBuilt("settings integration");
}

// The kit's share of the launch and of a link is a notice to it, not a request anyone made; it comes with every
// start, before the first paint, whose output stays the program's own.
void SocialNetworkPlaceholder::launched(const std::optional<QUrl> &)
{
}

void SocialNetworkPlaceholder::opened(const QUrl &)
{
}

void SocialNetworkPlaceholder::refreshLink()
{
    notBuilt("social network token refresh");
}

void SocialNetworkPlaceholder::checkDataAccess(UIViewController *)
{
    notBuilt("social network data access");
}

void SocialNetworkPlaceholder::refreshLinkedAccounts(bool)
{
    notBuilt("linked accounts");
}
