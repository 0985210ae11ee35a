/*
 * Gives date tests a fixture that starts each one in Berlin with US English, through process-wide
 * settings a test may pin again.
 */
#pragma once

#include "Platform/Foundation/DateFormatEnvironment.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>

// Pins the device's zone and locale for a test and releases them afterwards.
class PinnedDeviceTest : public ::testing::Test {
protected:
    void SetUp() override { pin(QByteArrayLiteral("Europe/Berlin"), QStringLiteral("en_US")); }
    void TearDown() override
    {
        // Passing nullopt drops the pin, so no zone leaks into later suites.
        Platform::DateFormatEnvironment::setTimeZone(std::nullopt);
        Platform::DateFormatEnvironment::setLocale(std::nullopt);
    }
    static void pin(const QByteArray &zone, const QString &locale)
    {
        Platform::DateFormatEnvironment::setTimeZone(QTimeZone(zone));
        Platform::DateFormatEnvironment::setLocale(locale);
    }
    // The text needs its Z; without one Qt reads local time.
    static QDateTime utc(const char *iso) { return QDateTime::fromString(QLatin1String(iso), Qt::ISODateWithMs); }
};
