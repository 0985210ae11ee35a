#include "Shared/PlatformConfig.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

#ifdef TALVIK_TEST_GUI
#include "Platform/Services/WebView.h"

#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

#ifdef __SANITIZE_ADDRESS__
// The media backend leaves memory of the system's FFmpeg unfreed: an options dictionary on every video it opens, and
// the SRT transport's start-up state. Those leaks are in the libraries, not in this code.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libavutil.so\nleak:libsrt-gnutls.so\n";
}
extern "C" const char *__lsan_default_options()
{
    return "print_suppressions=0";
}
#endif

// Every test process gets its own HOME, XDG folders, shared container and keychain, so that no test touches the files
// or the logins of the person running it and tests running side by side do not see each other's.
int main(int argc, char **argv)
{
    PlatformConfig::apply();
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    const QString root = home.path();
    for (const char *sub : {"config", "data", "cache", "container", "runtime"})
        QDir(root).mkpath(QString::fromLatin1(sub));
    qputenv("HOME", root.toUtf8());
    qputenv("XDG_CONFIG_HOME", (root + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (root + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CACHE_HOME", (root + QStringLiteral("/cache")).toUtf8());
    // The runtime folder is the person's alone (the one-instance socket relies on it).
    QFile::setPermissions(root + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", (root + QStringLiteral("/runtime")).toUtf8());
    qputenv(Platform::configuration().sharedContainerVariable.constData(),
            (root + QStringLiteral("/container")).toUtf8());
    // The desktop's keyring holds the logins the app and earlier runs kept; tests of the Secret Service make their own.
    qputenv(Platform::configuration().keychainVariable.constData(), "memory");

    // The web engine refuses to start as root with its sandbox, which CI runs as; it never runs without one otherwise.
    if (geteuid() == 0) {
        if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    }

#ifdef TALVIK_TEST_GUI
    // Test discovery runs the binary without the tests' environment; widgets need a platform there too.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Some tests open web views, as the app does.
    Platform::WebView::shareContextsFromStart();
#endif
    ::testing::InitGoogleTest(&argc, argv);
    TestApplication app(argc, argv);
    TestApplication::setApplicationName(QStringLiteral("talvik-tests"));
    TestApplication::setOrganizationName(QStringLiteral("lorvane"));
    return RUN_ALL_TESTS();
}
