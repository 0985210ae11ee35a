#include "Platform/Foundation/Configuration.h"
#include "Platform/Foundation/DeviceInfo.h"
#include "Platform/Foundation/FileLocations.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// Puts back the product's names the test main configured.
class OtherProduct {
public:
    OtherProduct()
        : saved(Platform::configuration())
    {
        Platform::Configuration other = saved;
        other.sharedContainerVariable = "OTHER_CONTAINER_DIR";
        other.makerFolder = QStringLiteral("other-maker");
        Platform::configure(other);
    }
    ~OtherProduct()
    {
        qunsetenv("OTHER_CONTAINER_DIR");
        Platform::configure(saved);
    }

private:
    Platform::Configuration saved;
};

// The platform layer keeps the shared files where the configured names say, not where one product keeps them.
TEST(PlatformConfiguration, SharedFilesFollowTheConfiguredNames)
{
    OtherProduct other;
    const QString data = qEnvironmentVariable("XDG_DATA_HOME");
    EXPECT_EQ(Platform::FileLocations::sharedContainer(), data + QStringLiteral("/other-maker/group"));
    ASSERT_TRUE(Platform::DeviceInfo::vendorIdentifier().has_value());
    EXPECT_TRUE(QFile::exists(data + QStringLiteral("/other-maker/vendor-id")));

    QTemporaryDir chosen;
    qputenv("OTHER_CONTAINER_DIR", chosen.path().toUtf8());
    EXPECT_EQ(Platform::FileLocations::sharedContainer(), chosen.path());
}

} // namespace
