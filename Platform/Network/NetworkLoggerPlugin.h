#pragma once

#include "Platform/Network/Plugin.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMutex>

#include <functional>

namespace Platform {

// Logs each request and its outcome: method, URL without its query, status and time taken. Headers, bodies and
// queries carry session tokens and passwords, so they are never logged.
class NetworkLoggerPlugin : public PluginType {
public:
    using Output = std::function<void(const QString &line)>;

    // The default output is the configured network logging category at info level.
    explicit NetworkLoggerPlugin(Output output = {});

    void willSend(const URLRequest &request, const TargetType &target) override;
    void didReceive(const RequestResult &result, const TargetType &target) override;

private:
    Output output;
    QMutex mutex;
    // Start times by method and URL; requests to the same URL overlap rarely, and then the oldest is taken.
    QMultiHash<QString, QElapsedTimer> started;
};

} // namespace Platform
