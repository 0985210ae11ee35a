/*
 * Checks what the device layer reads from the system: battery level, default route, vendor
 * identifier and disk space. The battery and route tests write small imitations of the kernel's
 * files into temporary folders and pass the folder in, so the results do not depend on the
 * machine. Battery monitoring and the route tables folder are settings that outlast a call, so the
 * tests that change them put them back. The last two tests use the real data folder and home
 * volume.
 */
#include "Platform/Foundation/Configuration.h"
#include "Platform/Foundation/DeviceInfo.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

namespace {

namespace DeviceInfo = Platform::DeviceInfo;

// Asked for at the time of use, since the variable's name is part of the configuration and not
// fixed here.
QByteArray routeTablesVariable()
{
    return Platform::configuration().routeTablesVariable;
}

// A failed assertion leaves only this helper: the calling test carries on, with the failure
// recorded. The content is flushed when the file object goes out of scope, so it can be read once
// this returns.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

class BatteryTest : public ::testing::Test {
protected:
    // With monitoring off the level is -1 whatever the files say, so the tests need it on before
    // they read.
    void SetUp() override { DeviceInfo::setBatteryMonitoringEnabled(true); }
    void TearDown() override { DeviceInfo::setBatteryMonitoringEnabled(false); }

    // Writes one power supply as a folder with a file per attribute, each value ending in a
    // newline as the kernel's do, so the reader has to cope with it.
    void supply(const QString &name, const std::vector<std::pair<const char *, QByteArray>> &files)
    {
        for (const auto &[file, content] : files)
            writeFile(root.filePath(name + QLatin1Char('/') + QLatin1String(file)), content + '\n');
    }

    QTemporaryDir root;
};

// 25000000 of 50000000 is 0.5, while the capacity file says 49: a result of 0.49 would show that
// the rounded percentage was preferred to the energy ratio. The mains supply must not be taken for
// a battery.
TEST_F(BatteryTest, ReadsTheBatteryKeepingTheFraction)
{
    supply(QStringLiteral("AC"), {{"type", "Mains"}, {"online", "1"}});
    supply(QStringLiteral("BAT0"), {{"type", "Battery"},
                                    {"present", "1"},
                                    {"energy_now", "25000000"},
                                    {"energy_full", "50000000"},
                                    {"capacity", "49"}});
    EXPECT_FLOAT_EQ(DeviceInfo::batteryLevel(root.path()), 0.5f);
}

// Without energy files, 3000 of 4000 gives 0.75. The second battery has only a percentage, 37,
// giving 0.37; it sits in its own folder because the first one's charge files would still be found
// in root.
TEST_F(BatteryTest, FallsBackToChargeThenCapacity)
{
    supply(QStringLiteral("BAT0"), {{"type", "Battery"}, {"charge_now", "3000"}, {"charge_full", "4000"}});
    EXPECT_FLOAT_EQ(DeviceInfo::batteryLevel(root.path()), 0.75f);

    QTemporaryDir other;
    writeFile(other.filePath(QStringLiteral("BAT1/type")), "Battery\n");
    writeFile(other.filePath(QStringLiteral("BAT1/capacity")), "37\n");
    EXPECT_FLOAT_EQ(DeviceInfo::batteryLevel(other.path()), 0.37f);
}

// The supplies add up in one folder. BAT0 says it is not present, so its 80 is ignored; BAT1 has
// no present file and counts, giving 0.8. Switching monitoring off then hides that same battery.
TEST_F(BatteryTest, NoBatteryAbsentBatteryOrMonitoringOffGiveMinusOne)
{
    supply(QStringLiteral("AC"), {{"type", "Mains"}});
    EXPECT_EQ(DeviceInfo::batteryLevel(root.path()), -1.0f);
    supply(QStringLiteral("BAT0"), {{"type", "Battery"}, {"present", "0"}, {"capacity", "80"}});
    EXPECT_EQ(DeviceInfo::batteryLevel(root.path()), -1.0f);
    supply(QStringLiteral("BAT1"), {{"type", "Battery"}, {"capacity", "80"}});
    EXPECT_FLOAT_EQ(DeviceInfo::batteryLevel(root.path()), 0.8f);
    DeviceInfo::setBatteryMonitoringEnabled(false);
    EXPECT_EQ(DeviceInfo::batteryLevel(root.path()), -1.0f);
}

TEST(DefaultRouteTest, OnlyAnUpDefaultRouteCounts)
{
    const QByteArray header = "Iface\tDestination\tGateway\tFlags\tRefCnt\tUse\tMetric\tMask\tMTU\tWindow\tIRTT\n";
    // Destination and mask are hexadecimal; a default route has zeros in both. The lowest flag bit
    // means the route is up: set in 0001 and 0003, clear in 0002.
    const QByteArray localOnly = "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n";
    const QByteArray defaultUp = "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n";
    const QByteArray defaultDown = "eth0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n";
    // Also has an all-zero destination, but its flags, 00200200, lack the up bit that 00000003 has
    // in the next entry, so matching on the destination alone would be wrong.
    const QByteArray ipv6Unreachable = "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
                                       "00000000000000000000000000000000 ffffffff 00000001 00000000 00200200 lo\n";
    const QByteArray ipv6Default = "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
                                   "fd000000000000000000000000000001 00000400 00000002 00000000 00000003 eth0\n";
    struct Case {
        const char *what;
        QByteArray ipv4;
        QByteArray ipv6;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"no table readable: cannot tell, so present", {}, {}, true},
        {"only IPv4 readable, no default", header + localOnly, {}, false},
        {"local network only", header + localOnly, ipv6Unreachable, false},
        {"IPv4 default", header + localOnly + defaultUp, {}, true},
        {"IPv4 default down", header + defaultDown, {}, false},
        {"IPv6 default", header + localOnly, ipv6Unreachable + ipv6Default, true},
    };
    for (const auto &c : cases) {
        QTemporaryDir proc;
        // A null table means no file at all, which is not the same as a file without a default
        // route: the first gives true when both are missing, the second false.
        if (!c.ipv4.isNull())
            writeFile(proc.filePath(QStringLiteral("route")), c.ipv4);
        if (!c.ipv6.isNull())
            writeFile(proc.filePath(QStringLiteral("ipv6_route")), c.ipv6);
        EXPECT_EQ(DeviceInfo::hasDefaultRoute(proc.path()), c.expected) << c.what;
    }
}

// Tables a test stands in for the machine's hold for the programs it starts too, and clearing them hands the answer
// back to the kernel's.
TEST(DefaultRouteTest, StandInTablesHoldForTheProgramsStarted)
{
    // Has a shell print the variable as a started program sees it. The question mark keeps a child
    // that failed or hung apart from an empty variable, which the last check expects.
    const auto childReads = [] {
        QProcess child;
        child.start(QStringLiteral("/bin/sh"),
                    {QStringLiteral("-c"),
                     QStringLiteral("printf %s \"$%1\"").arg(QString::fromLatin1(routeTablesVariable()))});
        return child.waitForFinished(10000) ? QString::fromLocal8Bit(child.readAllStandardOutput())
                                            : QStringLiteral("?");
    };
    for (const bool online : {false, true}) {
        QTemporaryDir tables;
        writeFile(tables.filePath(QStringLiteral("route")),
                  "Iface\tDestination\tGateway\tFlags\tRefCnt\tUse\tMetric\tMask\n"
                      + QByteArray(online ? "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\n" : ""));
        // The second round replaces the folder of the first, whose files are already deleted.
        DeviceInfo::setRouteTablesFolder(tables.path());
        EXPECT_EQ(DeviceInfo::hasDefaultRoute(), online);
        EXPECT_EQ(childReads(), tables.path());
    }
    DeviceInfo::setRouteTablesFolder({});
    // The machine may or may not be online, so the answer is compared with the kernel's tables and
    // not with a fixed value.
    EXPECT_EQ(DeviceInfo::hasDefaultRoute(), DeviceInfo::hasDefaultRoute(QStringLiteral("/proc/net")));
    EXPECT_EQ(childReads(), QString());
}

TEST(VendorIdentifierTest, IsAnUpperCaseUuidMadeOnceAndKept)
{
    const auto first = DeviceInfo::vendorIdentifier();
    ASSERT_TRUE(first.has_value());
    // 32 hexadecimal digits and 4 hyphens, so no braces around it.
    EXPECT_EQ(first->size(), 36);
    EXPECT_EQ(*first, first->toUpper());
    EXPECT_FALSE(QUuid::fromString(*first).isNull());
    EXPECT_EQ(DeviceInfo::vendorIdentifier(), first);
    EXPECT_TRUE(QFile::exists(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/lorvane/vendor-id")));
}

TEST(DiskSpaceTest, HomeVolumeHasSizeAndAMissingPathFails)
{
    const auto home = DeviceInfo::diskSpace(QDir::homePath());
    // Stops here on failure, before value() is asked of a result that has none.
    ASSERT_TRUE(home.isSuccess());
    EXPECT_GT(home.value().total, 0);
    EXPECT_LE(home.value().available, home.value().total);
    EXPECT_TRUE(DeviceInfo::diskSpace(QStringLiteral("/nonexistent/talvik")).isFailure());
}

} // namespace
