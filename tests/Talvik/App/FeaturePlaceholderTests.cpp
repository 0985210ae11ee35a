#include "Talvik/App/FeaturePlaceholders.h"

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

// A step of a feature still to come says in one log line what is not built.
TEST(FeaturePlaceholders, EachStepLogsOneLineNamingWhatIsNotBuilt)
{
    const QString out = logged([] { FeaturePlaceholders::notBuilt("the step"); });
    EXPECT_EQ(out.count(QLatin1Char('\n')), 1) << out.toStdString();
    EXPECT_TRUE(out.trimmed().endsWith(QStringLiteral("Not built yet: the step"))) << out.toStdString();
}
