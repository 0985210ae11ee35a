// Enables the crash reporter as the app does at launch, then crashes the way the argument names. It keeps the
// test program's application and organisation names, so that its report lands where the test looks.

#include "Core/Module/CrashReporter/CrashReporter.h"
#include "Shared/PlatformConfig.h"
#include "tests/support/Crashes.h"

#include <QCoreApplication>

#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <sys/prctl.h>

using TestCrashes::crashByAbort;
using TestCrashes::crashBySegv;

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    prctl(PR_SET_DUMPABLE, 0);
    PlatformConfig::apply();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("talvik-tests"));
    QCoreApplication::setOrganizationName(QStringLiteral("lorvane"));
    if (!CrashReporter::enable())
        return TestCrashes::handlerNotEnabled;
    const std::string mode = argv[1];
    if (mode == "segv")
        crashBySegv();
    else if (mode == "abort")
        crashByAbort();
    return 0;
}
