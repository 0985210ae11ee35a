#pragma once

#include "Core/API/Context/APIEnvironment.h"
#include "Core/API/Error/APIResultError.h"
#include "Core/Module/Notification/NotificationName.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Shared/EnvConfig.h"
#include "tests/support/TestServer.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <any>
#include <optional>

// Records the order in which the reactions to a reply happen.
struct APIEvents {
    QStringList order;
    std::optional<qint64> notifiedCode;
};

// Every backend answers from a loopback server, the session token is "session-abc", and each not-authorised notice
// is recorded in `events` as "notification".
class APITest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnvConfig::setLocalPortOverride(server.port());
        APIEnvironment::setSessionTokenSource([] { return std::optional<QString>("session-abc"); });
        observer = Platform::NotificationCenter::defaultCenter().addObserver(
            NotificationNameExt::notAuthorized(), [this](const Platform::Notification &n) {
                const auto *error = std::any_cast<DefaultAPIResultError>(&n.object);
                events.notifiedCode = error ? std::optional<qint64>(error->code()) : std::nullopt;
                events.order << QStringLiteral("notification");
            });
    }
    void TearDown() override
    {
        Platform::NotificationCenter::defaultCenter().removeObserver(observer);
        EnvConfig::setLocalPortOverride(0);
        APIEnvironment::setSessionTokenSource({});
    }

    TestServer server;
    APIEvents events;
    Platform::NotificationCenter::ObserverToken observer;
};
