#pragma once

#include "tests/support/Crashes.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QStringList>

namespace TestCrashes {

// Runs a helper program that arms a crash handler and then crashes as its arguments say; true when it died of a
// signal. The test fails when the helper does not end in time or could not arm its handler.
inline bool diesOfSignal(const QString &program, const QStringList &arguments)
{
    QProcess child;
    child.start(program, arguments);
    EXPECT_TRUE(child.waitForFinished(30000)) << arguments.join(QLatin1Char(' ')).toStdString();
    EXPECT_NE(child.exitCode(), handlerNotEnabled) << "the crash handler could not be enabled";
    return child.exitStatus() == QProcess::CrashExit;
}

} // namespace TestCrashes
