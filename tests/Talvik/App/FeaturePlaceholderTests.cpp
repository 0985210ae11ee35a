#include "Core/API/Coding/JSONCoding.h"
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
    ContactPagePlaceholder contactPage;
    ProfilePlaceholder profile;
    InvitePlaceholder invite;
    VideochatPlaceholder videochat;
    TidewellPlaceholder tidewell;
    GamesPlaceholder games;
    UsagePlaceholder usage;
    struct Case {
        const char *step;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"contact page", [&] { contactPage.openContactPage(4242); }},
        {"contact info", [&] { contactPage.openUserInfo(*user.value()); }},
        {"helpful resources", [&] { contactPage.openHelpfulResources(); }},
        {"profile load", [&] { profile.loadProfile(); }},
        {"profile", [&] { profile.openProfile(); }},
        {"invitation check", [&] { invite.checkInvite(secret); }},
        {"invitation fetch", [&] { invite.fetchInvite(secret, secret, [](bool) {}); }},
        {"invite", [&] { invite.openInvite(); }},
        {"videochat join", [&] { videochat.joinVideochat(secret); }},
        {"answered call", [&] { videochat.reopenAnsweredCall(); }},
        {"daily activity connect", [&] { tidewell.connectTidewell(secret); }},
        {"game room", [&] { games.openGameRoom(secret, secret, secret); }},
        {"game invite", [&] { games.showGameInvite(Notification{}); }},
        {"usage", [&] { usage.openUsage(); }},
    };
    for (const Case &c : cases) {
        const QString out = logged(c.call);
        EXPECT_EQ(out.count(QLatin1Char('\n')), 1) << c.step << ": " << out.toStdString();
        EXPECT_TRUE(out.trimmed().endsWith(QStringLiteral("Not built yet: ") + QLatin1String(c.step)))
            << out.toStdString();
        EXPECT_FALSE(out.contains(secret) || out.contains(QStringLiteral("4242"))) << out.toStdString();
    }
}

// What the shell waits for from a feature still to come: an invitation that never arrives, and no call screen.
TEST(FeaturePlaceholders, AnswersAreThoseOfNothingThere)
{
    std::optional<bool> fetched;
    logged([&] {
        InvitePlaceholder().fetchInvite(QStringLiteral("K"), QStringLiteral("a@b.c"), [&](bool f) { fetched = f; });
    });
    EXPECT_EQ(fetched, false);
    bool up = true;
    logged([&] { up = VideochatPlaceholder().reopenAnsweredCall(); });
    EXPECT_FALSE(up);
}
