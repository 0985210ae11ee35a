#include "Platform/Services/CrashHandler.h"
#include "tests/e2e-support/E2EBackend.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QStandardPaths>

using namespace std::chrono_literals;

namespace {

// The app program takes the tablet's call in its call window and ends it there; the person closes the main window
// after the call, or during it (`mainFirst`): the program ends cleanly, with status 0, leaving no crash report for the
// next start.
void callThenQuit(bool mainFirst)
{
    E2EBackend backend;
    ASSERT_TRUE(backend.isRunning()) << qPrintable(backend.error());
    ASSERT_TRUE(backend.storeLogin());
    const QString runtime = QDir(qEnvironmentVariable("HOME")).filePath(QStringLiteral("call-quit-runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    // The tablet calls; the app is started with the call's link.
    const QJsonObject call = backend.control("videochat_call");
    ASSERT_FALSE(call.value("link_token").toString().isEmpty());
    QProcess app;
    app.setProcessEnvironment(environment);
    QStringList arguments{QString::number(backend.port()), backend.session(), call.value("link_token").toString()};
    if (mainFirst)
        arguments << QStringLiteral("main-first");
    app.start(QStringLiteral(CALL_QUIT_RUNNER), arguments);
    ASSERT_TRUE(app.waitForStarted(10000));
    QByteArray output;
    const auto said = [&](const char *line) {
        output += app.readAllStandardOutput();
        return output.contains(line);
    };
    waitUntil([&] { return said("answered") || app.state() == QProcess::NotRunning; }, 60s);
    ASSERT_TRUE(said("answered")) << app.readAllStandardError().toStdString();
    const bool quit = waitUntil([&] { return app.state() == QProcess::NotRunning; }, 60s);
    said("");
    ASSERT_TRUE(quit) << output.toStdString() << app.readAllStandardError().toStdString();
    const std::string log = app.readAllStandardError().toStdString();
    EXPECT_TRUE(said("ended")) << log;
    EXPECT_EQ(said("main closed"), mainFirst) << log;
    // Closed during the call, not after it: a main window closed once the call had ended would quit the app as any
    // last window does.
    if (mainFirst) {
        EXPECT_LT(output.indexOf("main closed"), output.indexOf("ended")) << output.toStdString();
    }
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit) << log;
    EXPECT_EQ(app.exitCode(), 0) << log;
    const QString appData = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
                                .filePath(QStringLiteral("lorvane/talvik"));
    EXPECT_FALSE(Platform::CrashHandler(appData).hasPendingReport()) << log;
}

} // namespace

TEST(CallQuitEndToEnd, ClosingTheWindowAfterAnAnsweredCallQuitsCleanly)
{
    callThenQuit(false);
}

// Closed during the call, the main window leaves the call's windows up; once the call has ended and they have gone,
// no window of the app is left and it quits, as it does when the main window is closed outside a call.
TEST(CallQuitEndToEnd, ClosingTheMainWindowDuringACallQuitsOnceTheCallEnds)
{
    callThenQuit(true);
}
