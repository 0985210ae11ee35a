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
    OutgoingVideochatPlaceholder videochat;
    struct Case {
        const char *step;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"outgoing videochat", [&] { videochat.startVideochat(*user.value()); }},
    };
    for (const Case &c : cases) {
        const QString out = logged(c.call);
        EXPECT_EQ(out.count(QLatin1Char('\n')), 1) << c.step << ": " << out.toStdString();
        EXPECT_TRUE(out.trimmed().endsWith(QStringLiteral("Not built yet: ") + QLatin1String(c.step)))
            << out.toStdString();
        EXPECT_FALSE(out.contains(secret) || out.contains(QStringLiteral("4242"))) << out.toStdString();
    }
}
