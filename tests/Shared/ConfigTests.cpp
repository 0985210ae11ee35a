/*
 * Checks what the build and device settings report, taking the expected machine code from uname
 * itself, so that the test holds on every processor architecture.
 */
#include "Shared/BuildConfig.h"
#include "Shared/DeviceConfig.h"

#include <gtest/gtest.h>

#include <QUuid>

#include <sys/utsname.h>

namespace {

TEST(BuildConfigTest, DevelopmentBuildReportsLocalbuild)
{
    EXPECT_EQ(BuildConfig::version(), QStringLiteral("localbuild"));
    ASSERT_TRUE(BuildConfig::build().has_value());
    EXPECT_FALSE(BuildConfig::build()->isEmpty());
}

TEST(DeviceConfigTest, ModelIsTheKernelsMachineCode)
{
    struct utsname identity = {};
    ASSERT_EQ(uname(&identity), 0);
    EXPECT_EQ(DeviceConfig::model(), QString::fromLatin1(identity.machine));
}

TEST(DeviceConfigTest, ModelSkipsZeroBytesWhereverTheyStand)
{
    // The explicit lengths keep the zero bytes: without them QByteArray would end at the first one
    // and the second case would be empty. Its literal is split because "\064" would be read as a
    // single octal escape, the digit 4.
    const std::vector<std::pair<QByteArray, QString>> cases = {
        {QByteArray("x86_64\0\0\0\0", 10), QStringLiteral("x86_64")},
        {QByteArray("\0arm\0"
                    "64\0",
                    8),
         QStringLiteral("arm64")},
        {QByteArray(256, '\0'), QString()},
    };
    for (const auto &[field, expected] : cases)
        EXPECT_EQ(DeviceConfig::modelFromMachineField(field), expected) << expected.toStdString();
}

TEST(DeviceConfigTest, VendorIdIsAStableUuidAndTheSystemVersionIsKnown)
{
    const auto id = DeviceConfig::vendorID();
    ASSERT_TRUE(id.has_value());
    EXPECT_FALSE(QUuid::fromString(*id).isNull());
    EXPECT_EQ(DeviceConfig::vendorID(), id);
    EXPECT_FALSE(DeviceConfig::osVersion().isEmpty());
}

} // namespace
