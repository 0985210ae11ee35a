#pragma once

#include "tests/support/TestInChild.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QSize>
#include <QStandardPaths>
#include <QString>

// An X display of its own for a test that must see what reaches a real screen: an Xvfb of the given size, gone with
// this object. `name()` is empty when it did not come up.
class VirtualDisplay {
public:
    static bool installed() { return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty(); }

    explicit VirtualDisplay(QSize size)
    {
        server.start(QStandardPaths::findExecutable(QStringLiteral("Xvfb")),
                     {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                      QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                      QStringLiteral("%1x%2x24").arg(size.width()).arg(size.height())});
        if (!server.waitForStarted(10000)
            || !waitUntil([this] { return server.canReadLine(); }, std::chrono::seconds(20)))
            return;
        number = QString::fromLatin1(server.readLine()).trimmed();
    }
    ~VirtualDisplay()
    {
        server.terminate();
        server.waitForFinished(5000);
    }
    VirtualDisplay(const VirtualDisplay &) = delete;
    VirtualDisplay &operator=(const VirtualDisplay &) = delete;

    // ":N", for DISPLAY.
    QString name() const { return number.isEmpty() ? QString() : QLatin1Char(':') + number; }
    QString errors() { return QString::fromLocal8Bit(server.readAllStandardError()); }

private:
    QProcess server;
    QString number;
};

// Runs the one test `name` of this program again in a child process on an X display of its own (scaled twice when
// `scaled`), which `childVariable` tells it is, and fails when the child's test did not pass.
inline void runTestOnDisplay(const QString &name, const char *childVariable, bool scaled)
{
    if (!VirtualDisplay::installed())
        GTEST_SKIP() << "no Xvfb";
    VirtualDisplay display(QSize(1400, 2000));
    ASSERT_FALSE(display.name().isEmpty()) << display.errors().toStdString();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(childVariable), QStringLiteral("1"));
    environment.insert(QStringLiteral("DISPLAY"), display.name());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    if (scaled)
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
    runTestInChild(name, environment);
}
