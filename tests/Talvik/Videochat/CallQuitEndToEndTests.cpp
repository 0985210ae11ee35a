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

// The app program takes the tablet's call in its call window and ends it there, and the person closes the main
// window: the program ends cleanly, leaving no crash report for the next start.
TEST(CallQuitEndToEnd, ClosingTheWindowAfterAnAnsweredCallQuitsCleanly)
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
    app.start(QStringLiteral(CALL_QUIT_RUNNER),
              {QString::number(backend.port()), backend.session(), call.value("link_token").toString()});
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
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit) << log;
    EXPECT_EQ(app.exitCode(), 0) << log;
    const QString appData = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
                                .filePath(QStringLiteral("lorvane/talvik"));
    EXPECT_FALSE(Platform::CrashHandler(appData).hasPendingReport()) << log;
}
