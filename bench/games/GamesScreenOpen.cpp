// The games screen opened on the local games dashboard with a stored games session, until its page has loaded and
// painted, beside a bare QWebEngineView loading the same page with the same session header, alternately in one
// process; the first opening of each is reported apart (it starts the engine and makes the session). Then twenty
// openings and closings of the games screen alone: the process's resident memory after each close against the first
// close, whether each close ended the screen's renderer process, and the same for a bare view.
//
//   build/release/bench/bench-games-screen [openings=10] [bare-first]
#include "Core/Module/Defaults/Defaults.h"
#include "Core/Module/Keychain/Keychain.h"
#include "Platform/UI/UIActivityIndicatorView.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UIView.h"
#include "Platform/UI/UIWindow.h"
#include "Talvik/Games/GameDashboardViewController.h"
#include "Talvik/Games/GamesStoryboard.h"
#include "bench/support/ScreenBench.h"
#include "tools/devbackend/DevBackend.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineHttpRequest>
#include <QWebEngineView>

#include <cstdio>
#include <functional>
#include <malloc.h>
#include <unistd.h>
#include <vector>

namespace {

// Waits in an event loop, as the app does: what its screens and the engine leave for deletion is deleted there, which
// processEvents() alone never does for deletions asked for outside a loop.
bool waitFor(const std::function<bool()> &done, int timeoutMs = 30000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// Lets the event loop run for a moment.
void settle(int turns = 10)
{
    for (int i = 0; i < turns; ++i) {
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

// Whether the page's picture has arrived: the last thing the page loads before it is whole.
template <class RunScript>
bool boardComplete(RunScript run)
{
    bool answered = false;
    bool complete = false;
    run(QStringLiteral("!!(document.getElementById('board') && document.getElementById('board').complete)"),
        [&](const QVariant &value) {
            complete = value.toBool();
            answered = true;
        });
    waitFor([&] { return answered; }, 5000);
    return complete;
}

std::shared_ptr<GameDashboardViewController> shownGamesScreen()
{
    for (const auto &window : UIApplication::shared().windows()) {
        if (window->isHidden())
            continue;
        for (auto shown = window->rootViewController(); shown; shown = shown->presentedViewController())
            if (auto navigation = std::dynamic_pointer_cast<GamesNavigationController>(shown))
                return std::dynamic_pointer_cast<GameDashboardViewController>(navigation->topViewController());
    }
    return nullptr;
}

// Milliseconds from asking for the games screen to its page loaded, its picture in and the screen drawn.
std::weak_ptr<GameDashboardViewController> lastScreen;

double openGamesScreen()
{
    QElapsedTimer clock;
    clock.start();
    GamesStoryboard::present(GamesObject());
    std::shared_ptr<GameDashboardViewController> screen;
    const bool loaded = waitFor([&] {
        screen = shownGamesScreen();
        return screen && screen->webView() && !screen->webView()->isLoading()
               && !screen->activityIndicator()->isAnimating()
               && boardComplete([&](const QString &script, std::function<void(const QVariant &)> done) {
                      screen->webView()->runJavaScript(script, std::move(done));
                  });
    });
    const bool painted = loaded && !UIScreen::main().widget()->grab().isNull();
    lastScreen = screen;
    return painted ? double(clock.nsecsElapsed()) / 1e6 : -1;
}

void closeGamesScreen()
{
    if (auto screen = shownGamesScreen())
        screen->onTapBack();
    waitFor([] { return !shownGamesScreen(); });
    settle();
}

// The bare view: the same page, the same first-request header, the same window size.
double openBareView(const QUrl &url, const QByteArray &session, QWebEngineView **made)
{
    QElapsedTimer clock;
    clock.start();
    auto *view = new QWebEngineView(UIScreen::main().widget());
    view->setGeometry(UIScreen::main().bounds());
    bool finished = false;
    QObject::connect(view, &QWebEngineView::loadFinished, view, [&finished](bool) { finished = true; });
    QWebEngineHttpRequest request(url);
    request.setHeader("x-auth-session", session);
    view->load(request);
    view->show();
    const bool loaded = waitFor([&] {
        return finished && boardComplete([&](const QString &script, std::function<void(const QVariant &)> done) {
                   view->page()->runJavaScript(script, [done](const QVariant &value) { done(value); });
               });
    });
    const bool painted = loaded && !UIScreen::main().widget()->grab().isNull();
    *made = view;
    return painted ? double(clock.nsecsElapsed()) / 1e6 : -1;
}

// A games session for the demo relative, made as the app makes it: the stored session the screen finds.
QString gamesSession(const QString &origin, const QString &login)
{
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(origin + QStringLiteral("/session/create_for_client")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/x-www-form-urlencoded"));
    request.setRawHeader("x-auth-session", login.toUtf8());
    QNetworkReply *reply = network.post(request, QByteArray("client=pimbrel"));
    waitFor([reply] { return reply->isFinished(); });
    const QString session =
        QJsonDocument::fromJson(reply->readAll()).object().value(QStringLiteral("session")).toString();
    delete reply;
    return session;
}

// Web views of any kind still in the process: a closed screen's view lingers while its deletion waits.
int webViewsAlive()
{
    int views = 0;
    for (QWidget *widget : QApplication::allWidgets())
        views += qobject_cast<QWebEngineView *>(widget) != nullptr;
    return views;
}

double residentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// The web engine's renderer processes among this process's descendants.
int rendererProcesses()
{
    QHash<int, int> parentOf;
    QHash<int, QByteArray> commandOf;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const int pid = entry.toInt(&number);
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        QFile command(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!stat.open(QIODevice::ReadOnly) || !command.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1)
            parentOf.insert(pid, fields.at(1).toInt());
        commandOf.insert(pid, command.readAll());
    }
    int renderers = 0;
    for (auto it = commandOf.begin(); it != commandOf.end(); ++it) {
        if (!it.value().contains("--type=renderer"))
            continue;
        for (int up = parentOf.value(it.key()); up > 1; up = parentOf.value(up))
            if (up == getpid()) {
                ++renderers;
                break;
            }
    }
    return renderers;
}

} // namespace

int main(int argc, char **argv)
{
    // The app's own heap settings (its main()), before any thread starts.
    mallopt(M_ARENA_MAX, 2);
    if (geteuid() == 0) {
        if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    }
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    const int openings = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    ScreenBench::Process process(argc, argv);
    UIViewAnimation::setAnimationsEnabled(false);
    UIScreen::main().resize(QSize(UIScreen::defaultWidth, UIScreen::defaultHeight));
    UIScreen::main().widget()->show();

    QTemporaryDir data;
    DevBackend::Options options;
    options.dataDir = data.path();
    options.seedPhotoSize = 64;
    DevBackend::Server backend(options);
    QString error;
    if (!backend.start(&error)) {
        std::fprintf(stderr, "backend: %s\n", qPrintable(error));
        return 1;
    }
    const QString login = backend.mintSession(DevBackend::Demo::relativeId);
    const QString stored = gamesSession(backend.origin(), login);
    if (stored.isEmpty()) {
        std::fprintf(stderr, "no games session\n");
        return 1;
    }
    Defaults::setPimbrelURLConfig(backend.origin());
    Keychain::setPimbrelSession(stored);
    const QUrl dashboard(backend.origin() + QStringLiteral("/dashboard"));

    // First openings: the engine starts.
    const double firstScreen = openGamesScreen();
    closeGamesScreen();
    const QByteArray session = Keychain::pimbrelSession().value_or(QString()).toUtf8();
    QWebEngineView *bare = nullptr;
    const double firstBare = openBareView(dashboard, session, &bare);
    delete bare;

    std::vector<double> screenTimes, bareTimes;
    for (int i = 0; i < openings; ++i) {
        screenTimes.push_back(openGamesScreen());
        closeGamesScreen();
        bareTimes.push_back(openBareView(dashboard, session, &bare));
        delete bare;
        waitFor([] { return rendererProcesses() == 0; }, 5000);
    }
    const double screenMedian = ScreenBench::median(screenTimes);
    const double bareMedian = ScreenBench::median(bareTimes);
    std::printf("first opening: games screen %.1f ms (the engine starts), bare view %.1f ms\n", firstScreen, firstBare);
    std::printf("median of %d: games screen %.1f ms, bare view %.1f ms, ratio %.2f (goal <= 1.2)\n", openings,
                screenMedian, bareMedian, bareMedian > 0 ? screenMedian / bareMedian : 0.0);

    // Twenty openings and closings of the games screen, and of the bare view for the engine's own share: resident
    // memory after each close against the first close, and what each close left behind. The one measured second
    // starts warmer; `bare-first` swaps them.
    struct Memory {
        double first = 0, last = 0, highest = 0;
        int renderersLeft = 0, screensKept = 0, viewsKept = 0;
    };
    const auto twenty = [&](bool gamesScreen) {
        Memory memory;
        for (int i = 0; i < 20; ++i) {
            if (gamesScreen) {
                if (openGamesScreen() < 0)
                    std::fprintf(stderr, "opening %d did not load\n", i + 1);
                closeGamesScreen();
                if (!waitFor([] { return lastScreen.expired(); }, 2000))
                    ++memory.screensKept;
            } else {
                openBareView(dashboard, session, &bare);
                delete bare;
            }
            if (!waitFor([] { return rendererProcesses() == 0; }, 5000))
                ++memory.renderersLeft;
            settle();
            memory.viewsKept = webViewsAlive();
            const double now = residentMiB();
            if (i == 0)
                memory.first = now;
            memory.last = now;
            memory.highest = std::max(memory.highest, now);
        }
        return memory;
    };
    const bool bareFirst = argc > 2 && QByteArray(argv[2]) == "bare-first";
    const Memory bareBefore = bareFirst ? twenty(false) : Memory();
    const Memory screenMemory = twenty(true);
    const Memory bareMemory = bareFirst ? bareBefore : twenty(false);
    std::printf("resident memory, games screen: first close %.1f MiB, last close %.1f MiB (%+.1f, goal <= +20), "
                "highest %.1f MiB\n",
                screenMemory.first, screenMemory.last, screenMemory.last - screenMemory.first, screenMemory.highest);
    std::printf("closes that left a renderer process running: %d of 20; screens still alive after close: %d; web views "
                "alive after the last close: %d\n",
                screenMemory.renderersLeft, screenMemory.screensKept, screenMemory.viewsKept);
    std::printf("bare view, same twenty (measured %s): first close %.1f MiB, last close %.1f MiB (%+.1f), renderers "
                "left %d, web views alive after the last close: %d\n",
                bareFirst ? "first" : "second", bareMemory.first, bareMemory.last, bareMemory.last - bareMemory.first,
                bareMemory.renderersLeft, bareMemory.viewsKept);
    return 0;
}
