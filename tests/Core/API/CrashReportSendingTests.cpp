#include "Core/API/Context/APIEnvironment.h"
#include "Core/API/TargetType/SkellinAPI.h"
#include "Platform/Services/CrashHandler.h"
#include "Shared/EnvConfig.h"
#include "tests/support/CrashingChild.h"
#include "tests/support/NetworkLog.h"
#include "tests/support/TestServer.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

// A crash of an earlier run (a helper process that enables the reporter and aborts) is sent at the next launch and
// stays pending until the crash backend has accepted it.
TEST(CrashReportSending, PendingReportIsPurgedOnlyOnceAccepted)
{
    Platform::CrashHandler probe;
    probe.purgePendingReport();
    ASSERT_TRUE(TestCrashes::diesOfSignal(QStringLiteral(CRASH_REPORTER_HELPER), {QStringLiteral("abort")}));
    ASSERT_TRUE(probe.hasPendingReport());

    TestServer server;
    APIEnvironment::setDeviceIdentifierSource([] { return std::optional<QString>("DEV"); });
    struct Case {
        const char *name;
        bool listening;
        int status;
        bool pendingAfter;
    };
    const Case cases[] = {
        {"nothing listening", false, 0, true},
        {"backend fails", true, 500, true},
        {"backend accepts", true, 200, false},
    };
    NetworkLog log;
    qsizetype sent = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        server.on("/talvik/crash", TestServer::Reply{c.status, "{}"});
        EnvConfig::setLocalPortOverride(c.listening ? server.port() : TestServer::unusedPort());
        CrashReports::sendPendingReport();
        if (c.listening) {
            ASSERT_TRUE(server.waitForRequests(1));
            const auto sent = server.requests("/talvik/crash").value(0);
            EXPECT_TRUE(sent.field("data").contains("SIGABRT")) << sent.field("data").toStdString();
            EXPECT_EQ(sent.field("identifier"), "DEV");
        }
        // The answer (or the failure to connect) is handled on the main loop after the request.
        ASSERT_TRUE(log.waitForReplies(QStringLiteral("/talvik/crash"), ++sent));
        settle();
        EXPECT_EQ(probe.hasPendingReport(), c.pendingAfter);
    }

    // Nothing left: nothing sent.
    server.clearRequests();
    CrashReports::sendPendingReport();
    waitUntil([] { return false; }, 200ms);
    EXPECT_TRUE(server.requests().isEmpty());
    EnvConfig::setLocalPortOverride(0);
    APIEnvironment::setDeviceIdentifierSource({});
}
