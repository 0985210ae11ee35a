#include "Core/API/Coding/JSONCoding.h"
#include "Core/Model/Enum/IntegrationService.h"
#include "Core/Model/User.h"
#include "Talvik/App/FeaturePlaceholders.h"
#include "Talvik/Notifications/Notification.h"

#include <gtest/gtest.h>

#include <QString>

#include <functional>

namespace {

// What one call printed to the log.
QString logged(const std::function<void()> &call)
{
    testing::internal::CaptureStdout();
    call();
    return QString::fromStdString(testing::internal::GetCapturedStdout());
}

} // namespace

// Every step of a feature still to come says in one log line what is not built, and leaves out what it was handed
// (tokens, ids).
TEST(FeaturePlaceholders, EachStepLogsOneLineNamingWhatIsNotBuilt)
{
    const QString secret = QStringLiteral("s3cr3t-token");
    const auto user =
        JSONDecoder::apiDecoder().decode<UserPtr>(QByteArray(R"({"id":4242,"firstname":"Ada","lastname":"Lind"})"));
    ASSERT_TRUE(user);
    HelpfulResourcesPlaceholder helpfulResources;
    OutgoingVideochatPlaceholder videochat;
    SettingsPlaceholder settings;
    SocialNetworkPlaceholder socialNetwork;
    struct Case {
        const char *step;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"helpful resources", [&] { helpfulResources.openHelpfulResources(); }},
        {"outgoing videochat", [&] { videochat.startVideochat(*user.value()); }},
        {"settings", [&] { settings.openSettings(); }},
        {"settings integration", [&] { settings.openIntegration(IntegrationService::facebook); }},
        {"social network token refresh", [&] { socialNetwork.refreshLink(); }},
        {"social network data access", [&] { socialNetwork.checkDataAccess(nullptr); }},
        {"linked accounts", [&] { socialNetwork.refreshLinkedAccounts(true); }},
    };
    for (const Case &c : cases) {
        const QString out = logged(c.call);
        EXPECT_EQ(out.count(QLatin1Char('\n')), 1) << c.step << ": " << out.toStdString();
        EXPECT_TRUE(out.trimmed().endsWith(QStringLiteral("Not built yet: ") + QLatin1String(c.step)))
            << out.toStdString();
        EXPECT_FALSE(out.contains(secret) || out.contains(QStringLiteral("4242"))) << out.toStdString();
    }
}

// The social network kit's notices of a start and of a link come before the first paint: they print nothing.
TEST(FeaturePlaceholders, TheSocialNetworkKitsNoticesSayNothing)
{
    EXPECT_EQ(logged([] { SocialNetworkPlaceholder().launched(QUrl(QStringLiteral("lorvane://nativeopen/usage"))); }),
              QString());
    EXPECT_EQ(logged([] { SocialNetworkPlaceholder().opened(QUrl(QStringLiteral("lorvane://nativeopen/usage"))); }),
              QString());
}
