#pragma once

#include "tests/support/Waiting.h"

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
