/*
 * Checks what Device reports on a desktop: call and text support, battery, fixed traits and disk
 * space. Support for calls and texts depends on registered link handlers and on the kind of
 * program running, disk space on HOME. Tests that change the program kind or HOME put them back,
 * since both are process-wide.
 */
#include "Core/Application/Enum/ProgramKind.h"
#include "Core/Utility/Device.h"

#include "Platform/Foundation/DeviceInfo.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Makes the desktop name a program for tel: and sms: links, in the test's private XDG config.
class SchemeHandlers {
public:
    SchemeHandlers()
        : path(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/mimeapps.list"))
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        // The sms default is empty and its handler stands only under Added Associations, so that
        // section alone must be enough. The local QFile closes when the constructor ends, which
        // puts the text on disk before any query.
        file.write("[Default Applications]\nx-scheme-handler/tel=dialer.desktop\nx-scheme-handler/sms=;\n"
                   "[Added Associations]\nx-scheme-handler/sms=messages.desktop;\n");
    }
    ~SchemeHandlers() { QFile::remove(path); }

private:
    QString path;
};

TEST(DeviceTest, TelephonyAndTextNeedAHandlerAndAreOffInTheShareProgram)
{
    EXPECT_FALSE(Device::supportsTelephony());
    EXPECT_FALSE(Device::supportsSMS());

    SchemeHandlers handlers;
    EXPECT_TRUE(Device::supportsTelephony());
    EXPECT_TRUE(Device::supportsSMS());

    ProgramKindExt::setCurrent(ProgramKind::shareExtension);
    // The handlers are still registered, so the program kind alone turns both answers off.
    EXPECT_FALSE(Device::supportsTelephony());
    EXPECT_FALSE(Device::supportsSMS());
    ProgramKindExt::setCurrent(ProgramKind::app);
}

TEST(DeviceTest, BatteryIsAbsentWhileMonitoringIsOff)
{
    Platform::DeviceInfo::setBatteryMonitoringEnabled(false);
    EXPECT_EQ(Device::battery(), std::nullopt);
}

TEST(DeviceTest, FixedAnswersOfADesktop)
{
    EXPECT_TRUE(Device::isPhone());
    EXPECT_EQ(Device::carrier(), std::nullopt);
    EXPECT_FALSE(Device::locale().isEmpty());
    EXPECT_FALSE(Device::timezone().isEmpty());
}

TEST(DeviceTest, DiskSpaceOfTheHomeVolume)
{
    const auto total = Device::diskTotal();
    const auto free = Device::diskFree();
    // Both optionals are checked before they are dereferenced.
    ASSERT_TRUE(total && free);
    EXPECT_GT(*total, 0);
    EXPECT_LE(*free, *total);
}

TEST(DeviceTest, UnreadableHomeVolumeLogsOneErrorLineEach)
{
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", "/nonexistent/talvik-home");
    testing::internal::CaptureStdout();
    const auto total = Device::diskTotal();
    const auto free = Device::diskFree();
    const QString output = QString::fromStdString(testing::internal::GetCapturedStdout());
    // HOME is restored before the assertions, because a failing ASSERT leaves the test at once and
    // later tests would inherit the bad path.
    qputenv("HOME", home);

    EXPECT_EQ(total, std::nullopt);
    EXPECT_EQ(free, std::nullopt);
    const QStringList lines = output.split(u'\n', Qt::SkipEmptyParts);
    // One line per query makes 2; it is an ASSERT because the checks below index both lines.
    ASSERT_EQ(lines.size(), 2) << output.toStdString();
    EXPECT_TRUE(lines[0].contains(u"Error<") && lines[0].contains(u"Error retrieving total capacity: "))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains(u"Error retrieving available capacity: ")) << lines[1].toStdString();
}

} // namespace
