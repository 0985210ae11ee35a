#pragma once

#include "Platform/Foundation/DeviceInfo.h"

#include <QFile>
#include <QTemporaryDir>

// Routing tables of the test's own for as long as it lives: the machine online (a default route) or offline (the
// local network alone), whatever the machine the test runs on has.
class RouteTables {
public:
    explicit RouteTables(bool online)
    {
        QFile route(folder.filePath(QStringLiteral("route")));
        if (route.open(QIODevice::WriteOnly)) {
            route.write("Iface\tDestination\tGateway\tFlags\tRefCnt\tUse\tMetric\tMask\tMTU\tWindow\tIRTT\n"
                        "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n");
            if (online)
                route.write("eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n");
        }
        Platform::DeviceInfo::setRouteTablesFolder(folder.path());
    }
    ~RouteTables() { Platform::DeviceInfo::setRouteTablesFolder({}); }
    RouteTables(const RouteTables &) = delete;
    RouteTables &operator=(const RouteTables &) = delete;

private:
    QTemporaryDir folder;
};
