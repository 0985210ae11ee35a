// Enables the crash handler for the folder given as the first argument, then dies the way the second argument
// names ("exit" leaves normally).

#include "Platform/Foundation/Dispatch.h"
#include "Platform/Services/CrashHandler.h"
#include "Shared/PlatformConfig.h"
#include "tests/support/Crashes.h"

#include <QCoreApplication>

#include <cfenv>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <thread>
#include <unistd.h>

using TestCrashes::crashByAbort;
using TestCrashes::crashBySegv;

__attribute__((noinline)) void crashByBus(const char *folder)
{
    // Touching a mapped page beyond the end of its file raises SIGBUS.
    const std::string path = std::string(folder) + "/empty-mapped-file";
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    auto *page = static_cast<volatile char *>(mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
    page[0] = 1;
}

__attribute__((noinline)) void crashByFpe()
{
    // A trapping floating-point division: the sanitizers stop an integer division by zero before it traps.
    feenableexcept(FE_DIVBYZERO);
    volatile double zero = 0.0;
    volatile double result = 1.0 / zero;
    (void)result;
}

__attribute__((noinline)) void crashByIll()
{
    __builtin_trap();
}

__attribute__((noinline)) int crashByOverflow(int depth)
{
    volatile char frame[4096];
    frame[0] = static_cast<char>(depth);
    if (depth == INT_MAX)
        return 0;
    return crashByOverflow(depth + 1) + frame[0];
}

__attribute__((noinline)) void crashByThread()
{
    std::thread worker([] {
        pthread_setname_np(pthread_self(), "crash-worker");
        crashBySegv();
    });
    worker.join();
}

// Deep recursion in work handed to a background worker, as a runaway parse would be.
__attribute__((noinline)) void crashByWorkerOverflow()
{
    Platform::BackgroundDispatch::async([] { crashByOverflow(0); });
    for (;;)
        pause();
}

int main(int argc, char **argv)
{
    if (argc < 3)
        return 2;
    // No core files from the crashes this helper exists for.
    prctl(PR_SET_DUMPABLE, 0);
    PlatformConfig::apply();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("crash-helper"));
    QCoreApplication::setApplicationVersion(QStringLiteral("9.9"));

    Platform::CrashHandler handler(QString::fromLocal8Bit(argv[1]));
    if (!handler.enable())
        return TestCrashes::handlerNotEnabled;

    const std::string mode = argv[2];
    if (mode == "segv")
        crashBySegv();
    else if (mode == "abort")
        crashByAbort();
    else if (mode == "bus")
        crashByBus(argv[1]);
    else if (mode == "fpe")
        crashByFpe();
    else if (mode == "ill")
        crashByIll();
    else if (mode == "overflow")
        return crashByOverflow(0);
    else if (mode == "thread")
        crashByThread();
    else if (mode == "worker-overflow")
        crashByWorkerOverflow();
    return 0;
}
