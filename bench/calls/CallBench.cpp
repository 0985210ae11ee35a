// Calls through the media server beside the bare two-peer program (bench-calls-bare), alternating in one run: the
// local backend with its scripted tablet in a process of its own, the app's call control, call window and in-call
// screen in this process, and a media server started for the run. Each figure line carries the machine's load.
//     build/release/bench/calls/bench-calls answer [calls=20] [glass-seconds=10]
//         answer pressed to the tablet's first picture painted, in steps, and glass-to-glass both ways; resident
//         memory after each call
//     build/release/bench/calls/bench-calls cpu [seconds=60] [pairs=3]
//         the app's CPU over a call against the relative's end of the bare pair with data channels beside it, and
//         for information gst-launch-1.0 doing the same encoding and decoding of the same pictures without any
//         transport, all timed over the same window (the app's picture mark is a plugin built beside this program,
//         in gst-plugins/)
//     build/release/bench/calls/bench-calls voice [seconds=60] [pairs=3]
//         the same with the app's voice processing on and off in turn: what it adds
//     build/release/bench/calls/bench-calls hop [runs=10] [glass-seconds=10]
//         the bare pair without and with the camera road's hand-over of its pictures into the call's pipeline:
//         what that hop adds to the delay and the CPU
//     build/release/bench/calls/bench-calls memory [minutes=10]
//         resident memory over one long call
//     build/release/bench/calls/bench-calls placed [calls=20]
//         call pressed to ringback started, and the tablet's answer to its first picture painted in the in-call
//         screen, against the initiate round trip with the room's join alone and a bare subscriber
// The app's calls record and play through a microphone and a loudspeaker of the bench's own (the device monitor lists
// them as it lists a sound server's). The bare program is looked for beside this one. With CALLBENCH_ALL set, every log line goes to the error output
// with its time (ms, the clock of the pictures' stamps), to profile a call step by step.
#include "Core/API/Coding/JSONCoding.h"
#include "Core/API/Context/APIEnvironment.h"
#include "Core/Model/User.h"
#include "Platform/Calls/CallSystem.h"
#include "Platform/Calls/CallWindow.h"
#include "Platform/Calls/Ringtone.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Push/DesktopNotifications.h"
#include "Platform/Push/PushChannel.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UIView.h"
#include "Platform/UI/UIWindow.h"
#include "Platform/VideoSession/Janus/FrameStamp.h"
#include "Platform/VideoSession/Janus/GstSoundLayer.h"
#include "Platform/VideoSession/Janus/JanusVideoClient.h"
#include "Shared/EnvConfig.h"
#include "Shared/PlatformConfig.h"
#include "Talvik/App/AppFeatures.h"
#include "Talvik/Notifications/PushService.h"
#include "Talvik/UI/Video/VideoFrameView.h"
#include "Talvik/Videochat/OpenTokDelegate.h"
#include "Talvik/Videochat/OpenTokNotificationNames.h"
#include "Talvik/Videochat/ProviderDelegate.h"
#include "Talvik/Videochat/Screens/VideochatNavigationController.h"
#include "Talvik/Videochat/Screens/VideochatOutgoingViewController.h"
#include "Talvik/Videochat/Screens/VideochatStoryboard.h"
#include "Talvik/Videochat/Screens/VideochatViewController.h"
#include "Talvik/Videochat/VideochatCalls.h"
#include "Talvik/Videochat/VideochatMedia.h"
#include "Talvik/Videochat/VideochatSessionControl.h"
#include "Talvik/Videochat/VideochatStatusTimer.h"
#include "tests/support/TestMediaDevices.h"
#include "tools/devbackend/DevBackend.h"
#include "tools/janus/JanusRooms.h"
#include "tools/janus/JanusServer.h"

#include <httplib.h>

#include <QApplication>
#include <QDBusConnection>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <malloc.h>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;
using Platform::FrameStamp::nowExact;
using Platform::FrameStamp::nowMs;

namespace {

// --- small helpers ---------------------------------------------------------------------------------------------

// Runs the event loop until `done`, looking every millisecond; false after `ms`.
bool waitUntil(const std::function<bool()> &done, int ms = 30000)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer look;
    look.setTimerType(Qt::PreciseTimer);
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    look.start(1);
    loop.exec();
    return done();
}

// Runs the event loop for `ms` without looking at anything, so that the wait itself costs no CPU.
void pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

QString load()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    file.open(QIODevice::ReadOnly);
    return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2);
}

double residentMiB()
{
    QFile file(QStringLiteral("/proc/self/status"));
    file.open(QIODevice::ReadOnly);
    for (const QByteArray &line : file.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// User and system CPU seconds of a process.
double cpuSeconds(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = file.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return (fields[11].toDouble() + fields[12].toDouble()) / double(sysconf(_SC_CLK_TCK));
}

// How often the threads of a process went to sleep to wait, over all of them (those that ended are not counted).
double sleeps(qint64 pid)
{
    double total = 0;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile file(tasks.filePath(task + QStringLiteral("/status")));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : file.readAll().split('\n'))
            if (line.startsWith("voluntary_ctxt_switches:"))
                total += line.mid(int(qstrlen("voluntary_ctxt_switches:"))).trimmed().toDouble();
    }
    return total;
}

// The CPU time one sleep of a thread and its wake-up cost this machine, in microseconds: a thread waits on a 40 ms
// beat for two seconds. On a virtual machine it is tens of microseconds, so a design with more threads and hops
// pays for each of them beyond the work it does.
double wakeUpCostMicroseconds()
{
    double cost = 0;
    std::thread([&cost] {
        const auto cpu = [] {
            timespec now{};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
            return double(now.tv_sec) * 1e6 + double(now.tv_nsec) / 1e3;
        };
        constexpr int beats = 50;
        const double before = cpu();
        for (int beat = 0; beat < beats; ++beat)
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
        cost = (cpu() - before) / beats;
    }).join();
    return cost;
}

double percentile(QList<double> values, double p)
{
    if (values.isEmpty())
        return -1;
    std::sort(values.begin(), values.end());
    const double at = p * (values.size() - 1);
    const int low = int(at);
    const int high = std::min(low + 1, int(values.size() - 1));
    return values[low] + (values[high] - values[low]) * (at - low);
}

QString summary(const QList<double> &values)
{
    return QStringLiteral("median %1  p99 %2  worst %3  (n=%4)")
        .arg(percentile(values, 0.5), 0, 'f', 1)
        .arg(percentile(values, 0.99), 0, 'f', 1)
        .arg(percentile(values, 1.0), 0, 'f', 1)
        .arg(values.size());
}

void say(const QString &line)
{
    std::fprintf(stdout, "%s\n", qPrintable(line));
    std::fflush(stdout);
}

// --- what the app's media road says, step by step --------------------------------------------------------------

// Times (monotonic ms) of the first log line containing each marker since the last reset.
struct Steps {
    std::mutex lock;
    std::map<QString, std::uint32_t> seen;
    QStringList markers;

    void reset()
    {
        std::lock_guard guard(lock);
        seen.clear();
    }
    std::optional<std::uint32_t> at(const QString &marker)
    {
        std::lock_guard guard(lock);
        const auto found = seen.find(marker);
        return found == seen.end() ? std::nullopt : std::optional(found->second);
    }
};
Steps steps;

// The age of each picture as the app's client hands it out, from its receiver's log lines, while collecting.
struct DecodedAges {
    std::atomic<bool> collecting{false};
    std::mutex lock;
    QList<double> ages;
};
DecodedAges decodedAges;

// Notes the markers a log line carries, said at `now` in this process or the backend's.
void noteSteps(const QString &text, std::uint32_t now)
{
    // A request counts when its reply is in; a marker that starts with "Request: " counts when it is sent.
    {
        const bool request = text.startsWith(QLatin1String("Request: "));
        std::lock_guard guard(steps.lock);
        for (const QString &marker : steps.markers) {
            const bool forRequest = marker.startsWith(QLatin1String("Request: "));
            if (request == forRequest && text.contains(forRequest ? marker.mid(9) : marker)
                && !steps.seen.count(marker))
                steps.seen[marker] = now;
        }
    }
}

void capture(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    const std::uint32_t now = nowMs();
    noteSteps(text, now);
    // The app's own receiver has no label; the tablet's is "tablet".
    static const QString appPicture = QStringLiteral("receiver  picture age ");
    if (decodedAges.collecting && text.startsWith(appPicture)) {
        std::lock_guard guard(decodedAges.lock);
        decodedAges.ages.append(text.mid(appPicture.size()).section(QLatin1Char(' '), 0, 0).toDouble());
    }
    static const bool all = qEnvironmentVariableIsSet("CALLBENCH_ALL");
    if (all && !text.contains(QLatin1String("picture age")))
        std::fprintf(stderr, "%u %s\n", now, qPrintable(text));
    static const bool trace = qEnvironmentVariableIsSet("CALLBENCH_TRACE");
    if (type >= QtWarningMsg || (trace && text.contains(QLatin1String("picture age"))))
        std::fprintf(stderr, "%s\n", qPrintable(text));
}

// The moment each new picture of a view is painted, with the picture.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(VideoFrameView *view)
        : view(view)
    {
        view->installEventFilter(this);
    }
    std::optional<std::uint32_t> firstPaint;
    QList<double> ages;
    QList<double> paintMs;
    bool collecting = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != view || event->type() != QEvent::Paint || inside)
            return false;
        inside = true;
        QElapsedTimer painting;
        painting.start();
        QCoreApplication::sendEvent(view, event);
        if (collecting)
            paintMs.append(painting.nsecsElapsed() / 1e6);
        inside = false;
        const double exactly = Platform::FrameStamp::nowExact();
        const auto now = std::uint32_t(exactly);
        // The picture as the client hands it on, read without turning all of it into colours.
        const auto picture = view->currentPicture();
        if (!picture || picture.get() == lastPicture)
            return true;
        lastPicture = picture.get();
        if (!firstPaint)
            firstPaint = now;
        if (collecting)
            if (const auto stamp = Platform::FrameStamp::read(*picture))
                ages.append(Platform::FrameStamp::exactAge(*stamp, exactly));
        return true;
    }

private:
    VideoFrameView *view;
    bool inside = false;
    const Platform::VideoPicture *lastPicture = nullptr;
};

// --- the run's services ----------------------------------------------------------------------------------------

// Call pushes reach call control as if signed in, the session being the bench's own.
class SignedInCalls : public VideochatCalls {
public:
    void routeCallPush(const Notification &push, PushSubject subject) override { route(push, subject, true); }
};

class SignedInService : public PushService {
public:
    using PushService::PushService;

protected:
    bool hasSession() const override { return true; }
    bool isApplicationActive() const override { return true; }
};

struct Reply {
    int status = 0;
    QJsonObject json;
};

// The backend with its scripted tablet in a process of its own (this program, run as "backend"), as they are in
// use: the tablet's work then does not stand in the app's main thread. Its settings come in the environment, and it
// says "ready <port> <session>" once it serves, then "log <ms> <line>" for each of its log lines (pictures' ages
// left out), and stops when its input closes.
int serveBackend()
{
    QLoggingCategory::setFilterRules(QStringLiteral("devjanus.tablet.debug=true\nplatform.video.peer.debug=true"));
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
        if (text.contains(QLatin1String("picture age")))
            return;
        QString line = text;
        line.replace(QLatin1Char('\n'), QLatin1Char(' '));
        std::fprintf(stdout, "log %u %s\n", nowMs(), qPrintable(line));
        std::fflush(stdout);
    });
    DevBackend::Options options;
    options.dataDir = qEnvironmentVariable("CALLBENCH_BACKEND_DATA");
    options.testControl = true;
    options.seedPhotoSize = 160;
    options.ffmpeg = QStringLiteral("/nonexistent/ffmpeg");
    options.mediaUrl = qEnvironmentVariable("CALLBENCH_MEDIA_URL");
    options.mediaServerName = qEnvironmentVariable("CALLBENCH_MEDIA_SERVER");
    options.mediaAdminKey = qEnvironmentVariable("CALLBENCH_MEDIA_KEY");
    options.mediaIceAddress = qEnvironmentVariable("CALLBENCH_MEDIA_ICE");
    DevBackend::Server backend(options);
    QString error;
    if (!backend.start(&error)) {
        std::fprintf(stderr, "backend: %s\n", qPrintable(error));
        return 1;
    }
    std::fprintf(stdout, "ready %d %s\n", backend.port(),
                 qPrintable(backend.mintSession(DevBackend::Demo::relativeId)));
    std::fflush(stdout);
    std::thread input([] {
        while (std::getchar() != EOF) { }
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    });
    QCoreApplication::exec();
    input.join();
    backend.stop();
    return 0;
}

class Bench {
public:
    bool start()
    {
        DevJanus::Options media;
        media.adminKey = QUuid::createUuid().toString(QUuid::WithoutBraces);
        media.serverName = QStringLiteral("local-media");
        media.sessionTimeout = 10s;
        janus = std::make_unique<DevJanus::Server>(media);
        QString error;
        if (!janus->start(&error)) {
            say(QStringLiteral("media server: ") + error);
            return false;
        }
        qputenv("TALVIK_MEDIA_URL", janus->url().toString().toUtf8());
        qputenv("TALVIK_MEDIA_SERVER", media.serverName.toUtf8());
        qputenv("TALVIK_MEDIA_ICE_ADDRESS", janus->iceAddress().toUtf8());

        if (!startBackend(media))
            return false;
        EnvConfig::setLocalPortOverride(backendPort);
        const QString token = session;
        APIEnvironment::setSessionTokenSource([token] { return std::optional<QString>(token); });
        APIEnvironment::setCurrentUserIdSource([] { return std::optional<qint64>(DevBackend::Demo::relativeId); });

        ProviderDelegate::setShared(std::make_unique<ProviderDelegate>(system));
        // The app's pictures carry their time stamps for the glass-to-glass figures, and are the generated picture
        // on every machine, as the bare pair's are.
        VideochatMedia::setClientMaker([](Platform::JanusSettings settings) {
            settings.cameras = false;
            settings.marks = true;
            return std::make_shared<Platform::JanusVideoClient>(settings);
        });
        // The app records and plays its call's sound through its audio device, as with the media module's client;
        // without it the app would send a generated silence and play nothing, work the app does not do. The
        // machines this runs on have no sound devices, with which the layer would record silence and play into
        // nothing without its voice processing: a microphone and a loudspeaker of the bench's own, listed by the
        // media framework's device monitor as a sound server's are, take their place (a tone of 440 Hz at half
        // volume, and an output that plays in real time).
        TestMediaDevices::addMicrophone(QStringLiteral("bench microphone"), 440, true);
        TestMediaDevices::addSpeaker(QStringLiteral("bench loudspeaker"), true);
        VideochatMedia::setSoundLayerMaker([this] {
            auto layer = std::make_unique<Platform::GstSoundLayer>();
            soundLayer = layer.get();
            layer->setVoiceProcessing(voiceProcessing);
            return layer;
        });
        VideochatMedia::install();
        window = std::make_unique<Platform::CallWindow>(system);
        AppFeatures::shared().videochat = calls;
        notices = std::make_unique<Platform::DesktopNotifications>(QDBusConnection(QStringLiteral("none")));
        service = std::make_unique<SignedInService>(notices.get());
        post("/device/register", {{"client", "talvik"}, {"identifier", "bench"}});
        post("/device/update", {{"identifier", "bench"}, {"push_apn_voip", service->tokenText()}});
        service->channel().start(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(backendPort)), service->tokenText());
        return waitUntil([&] { return service->channel().isConnected(); });
    }
    void stop()
    {
        if (!bareRoom.isEmpty())
            stopBareEnds();
        service.reset();
        VideochatStatusTimer::current().invalidateTimerIfValid();
        window.reset();
        // Call control and the media delegate go before the statics they observe.
        ProviderDelegate::setShared(nullptr);
        OpenTokDelegate::setEnvironment({}, {});
        if (backendProcess) {
            backendProcess->closeWriteChannel();
            if (!backendProcess->waitForFinished(10000))
                backendProcess->kill();
        }
        janus->stop();
    }

    Reply post(const QString &path, const std::vector<std::pair<QString, QString>> &form)
    {
        QByteArray body;
        for (const auto &[name, value] : form)
            body += (body.isEmpty() ? "" : "&") + QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
        return send(path, body, "application/x-www-form-urlencoded");
    }
    QJsonObject control(const QString &name, const QJsonObject &body = {})
    {
        return send(QStringLiteral("/_control/") + name, QJsonDocument(body).toJson(QJsonDocument::Compact),
                    "application/json")
            .json;
    }

    // The tablet calls; the call window rings.
    bool tabletCalls()
    {
        control(QStringLiteral("videochat_call"));
        return waitUntil([&] { return window->isVisible() && window->ringtone().isRinging(); });
    }
    QPushButton *button(const char *name)
    {
        for (QPushButton *b : window->findChildren<QPushButton *>(QLatin1String(name)))
            if (b->isVisibleTo(window.get()))
                return b;
        return nullptr;
    }
    std::shared_ptr<VideochatViewController> inCallScreen()
    {
        const auto flow = VideochatStoryboard::shownFlow();
        return flow ? std::dynamic_pointer_cast<VideochatViewController>(flow->topViewController()) : nullptr;
    }
    // Ends the call in the call window and waits until nothing of it is left.
    bool hangUp()
    {
        if (QPushButton *end = button("end"))
            end->click();
        return waitUntil([&] {
            return system.calls().isEmpty() && !window->isVisible() && !VideochatStoryboard::shownFlow()
                   && !control(QStringLiteral("tablet")).value("in_call").toBool();
        });
    }

    // The bare pair in a room of its own, as a separate program; its line of JSON.
    QJsonObject bare(int glassSeconds, const QStringList &options = {})
    {
        const QString room = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const QStringList tokens{QUuid::createUuid().toString(QUuid::WithoutBraces),
                                 QUuid::createUuid().toString(QUuid::WithoutBraces)};
        const DevJanus::Rooms rooms(janus->url(), janus->options().adminKey);
        QString error;
        if (!rooms.create(room, QStringLiteral("bench-secret"), tokens, &error)) {
            say(QStringLiteral("room: ") + error);
            return {};
        }
        QProcess program;
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QCoreApplication::applicationDirPath() + QStringLiteral("/bench-calls-bare"),
                      QStringList{QStringLiteral("--url"), janus->url().toString(), QStringLiteral("--ice"),
                                  janus->iceAddress(), QStringLiteral("--room"), room, QStringLiteral("--tokens"),
                                  tokens.join(QLatin1Char(',')), QStringLiteral("--latency"),
                                  QString::number(VideochatMedia::jitterBufferMs), QStringLiteral("--glass-seconds"),
                                  QString::number(glassSeconds)}
                          + options);
        waitUntil([&] { return program.state() == QProcess::NotRunning; }, 120000);
        rooms.destroy(room, QStringLiteral("bench-secret"), &error);
        return QJsonDocument::fromJson(program.readAllStandardOutput().trimmed()).object();
    }

    // The voice processing of the app's calls, from the next call on (the layer lives as long as the app's media
    // client, which lasts over the calls).
    void setVoiceProcessing(bool on)
    {
        voiceProcessing = on;
        if (soundLayer)
            soundLayer->setVoiceProcessing(on);
    }

    // One end of the bare pair in a process of its own, and what it said.
    struct BareEnd {
        std::unique_ptr<QProcess> process;
        QByteArray said;
        bool hasSaid(const char *line)
        {
            said += process->readAllStandardOutput();
            return said.contains(QByteArray(line) + '\n');
        }
    };
    // The bare pair with data channels, each end in a process of its own so that the relative's end is read alone as
    // the app is, in a room of its own, until stopBareEnds(): true once each end has a picture of the other.
    bool startBareEnds()
    {
        bareRoom = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const QStringList tokens{QUuid::createUuid().toString(QUuid::WithoutBraces),
                                 QUuid::createUuid().toString(QUuid::WithoutBraces)};
        const DevJanus::Rooms rooms(janus->url(), janus->options().adminKey);
        QString error;
        if (!rooms.create(bareRoom, QStringLiteral("bench-secret"), tokens, &error)) {
            say(QStringLiteral("room: ") + error);
            return false;
        }
        const auto launch = [&](const QString &side) {
            BareEnd end;
            end.process = std::make_unique<QProcess>();
            end.process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            end.process->start(QCoreApplication::applicationDirPath() + QStringLiteral("/bench-calls-bare"),
                               {QStringLiteral("--url"), janus->url().toString(), QStringLiteral("--ice"),
                                janus->iceAddress(), QStringLiteral("--room"), bareRoom, QStringLiteral("--tokens"),
                                tokens.join(QLatin1Char(',')), QStringLiteral("--latency"),
                                QString::number(VideochatMedia::jitterBufferMs), QStringLiteral("--data-channels"),
                                QStringLiteral("--side"), side});
            return end;
        };
        // The tablet is there first, as in a ringing call.
        bareTablet = launch(QStringLiteral("tablet"));
        if (!waitUntil([&] { return bareTablet.hasSaid("sending"); }))
            return false;
        bareRelative = launch(QStringLiteral("relative"));
        return waitUntil([&] { return bareRelative.hasSaid("picture") && bareTablet.hasSaid("picture"); });
    }
    void stopBareEnds()
    {
        for (BareEnd *end : {&bareRelative, &bareTablet}) {
            if (!end->process)
                continue;
            end->process->closeWriteChannel();
            if (!end->process->waitForFinished(10000))
                end->process->kill();
            end->process->waitForFinished();
            end->process.reset();
            end->said.clear();
        }
        const DevJanus::Rooms rooms(janus->url(), janus->options().adminKey);
        QString error;
        rooms.destroy(bareRoom, QStringLiteral("bench-secret"), &error);
        bareRoom.clear();
    }
    BareEnd bareTablet, bareRelative;
    QString bareRoom;

    std::unique_ptr<DevJanus::Server> janus;
    std::unique_ptr<QProcess> backendProcess;
    int backendPort = 0;
    Platform::CallSystem system;
    std::unique_ptr<Platform::CallWindow> window;
    const std::shared_ptr<SignedInCalls> calls = std::make_shared<SignedInCalls>();
    std::unique_ptr<Platform::DesktopNotifications> notices;
    std::unique_ptr<SignedInService> service;
    QString session;

private:
    bool startBackend(const DevJanus::Options &media)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("CALLBENCH_BACKEND_DATA"), data.path());
        environment.insert(QStringLiteral("CALLBENCH_MEDIA_URL"), janus->url().toString());
        environment.insert(QStringLiteral("CALLBENCH_MEDIA_SERVER"), media.serverName);
        environment.insert(QStringLiteral("CALLBENCH_MEDIA_KEY"), media.adminKey);
        environment.insert(QStringLiteral("CALLBENCH_MEDIA_ICE"), janus->iceAddress());
        backendProcess = std::make_unique<QProcess>();
        backendProcess->setProcessEnvironment(environment);
        backendProcess->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QObject::connect(backendProcess.get(), &QProcess::readyReadStandardOutput, backendProcess.get(), [this] {
            while (backendProcess->canReadLine()) {
                const QString line = QString::fromUtf8(backendProcess->readLine()).trimmed();
                if (line.startsWith(QLatin1String("ready "))) {
                    backendPort = line.section(QLatin1Char(' '), 1, 1).toInt();
                    session = line.section(QLatin1Char(' '), 2, 2);
                } else if (line.startsWith(QLatin1String("log "))) {
                    const QString text = line.section(QLatin1Char(' '), 2);
                    noteSteps(text, line.section(QLatin1Char(' '), 1, 1).toUInt());
                    static const bool all = qEnvironmentVariableIsSet("CALLBENCH_ALL");
                    if (all)
                        std::fprintf(stderr, "%s (backend)\n", qPrintable(line.mid(4)));
                }
            }
        });
        backendProcess->start(QCoreApplication::applicationFilePath(), {QStringLiteral("backend")});
        if (!waitUntil([&] { return backendPort > 0 || backendProcess->state() == QProcess::NotRunning; }, 60000)
            || backendPort <= 0) {
            say(QStringLiteral("backend: its process did not start"));
            return false;
        }
        return true;
    }

    Reply send(const QString &path, const QByteArray &body, const char *type)
    {
        httplib::Client client("127.0.0.1", backendPort);
        client.set_read_timeout(30, 0);
        const auto result = client.Post(path.toStdString(), {{"x-auth-session", session.toStdString()}},
                                        body.constData(), std::size_t(body.size()), type);
        Reply reply;
        if (result) {
            reply.status = result->status;
            reply.json = QJsonDocument::fromJson(QByteArray::fromStdString(result->body)).object();
        }
        return reply;
    }
    QTemporaryDir data;
    Platform::GstSoundLayer *soundLayer = nullptr;
    bool voiceProcessing = true;
};

QList<double> ages(const QJsonArray &list)
{
    QList<double> out;
    for (const QJsonValue &v : list)
        out.append(v.toDouble());
    return out;
}

// --- answer: answer pressed to first picture painted, and glass to glass --------------------------------------

int runAnswer(Bench &bench, int calls, int glassSeconds)
{
    const QString markers[] = {QStringLiteral("videochat/answer"), QStringLiteral("receiver  connected"),
                               QStringLiteral("receiver  first video packet"),
                               QStringLiteral("receiver  first picture")};
    steps.markers = QStringList(std::begin(markers), std::end(markers));
    std::optional<std::uint32_t> joined;
    const auto observer = Platform::NotificationCenter::defaultCenter().addObserver(
        NotificationNameExt::openTokSessionDidConnect(), [&](const Platform::Notification &) {
            if (!joined)
                joined = nowMs();
        });
    const auto removeObserver =
        qScopeGuard([&] { Platform::NotificationCenter::defaultCenter().removeObserver(observer); });
    bench.control(QStringLiteral("tablet_stamps"), {{"on", true}});

    QList<double> appTotal, bareTotal, appToRelative, bareToRelative, appToTablet, bareToTablet, appDecoded, paintMs;
    std::map<QString, QList<double>> appSplit, bareSplit;
    double firstCallMiB = 0;
    say(QStringLiteral("call  load(1,5,15)  app: answer-req join ice+dtls key-frame decode paint = total  |  bare: "
                       "join ice+dtls key-frame decode = total  |  RSS MiB"));
    for (int call = 0; call < calls; ++call) {
        const QString loadNow = load();
        // The app's call.
        if (!bench.tabletCalls()) {
            say(QStringLiteral("call %1: the call window did not ring").arg(call));
            return 1;
        }
        pause(300);
        steps.reset();
        joined.reset();
        QPushButton *answer = bench.button("answer");
        if (!answer)
            return 1;
        const std::uint32_t start = nowMs();
        answer->click();
        std::unique_ptr<PaintWatch> watch;
        const bool painted = waitUntil([&] {
            if (!watch)
                if (const auto screen = bench.inCallScreen();
                    screen && screen->isViewLoaded() && screen->remoteVideoView)
                    watch = std::make_unique<PaintWatch>(screen->remoteVideoView);
            return watch && watch->firstPaint;
        });
        if (!painted) {
            say(QStringLiteral("call %1: no picture painted").arg(call));
            return 1;
        }
        auto since = [&](std::optional<std::uint32_t> at, std::uint32_t from) {
            return at ? double(*at - from) : -1.0;
        };
        const auto connected = steps.at(markers[1]);
        const auto packet = steps.at(markers[2]);
        const auto picture = steps.at(markers[3]);
        const double total = since(watch->firstPaint, start);
        const QList<double> split{
            since(steps.at(markers[0]), start),       since(joined, start),
            since(connected, joined.value_or(start)), since(packet, connected.value_or(start)),
            since(picture, packet.value_or(start)),   since(watch->firstPaint, picture.value_or(start))};
        const QStringList names{"answer request", "join", "ice+dtls", "key frame", "decode", "paint"};
        for (int i = 0; i < names.size(); ++i)
            appSplit[names[i]].append(split[i]);
        appTotal.append(total);
        // Glass to glass, both ways, once the call has settled.
        pause(2000);
        const int tabletBefore = bench.control(QStringLiteral("tablet")).value("stamp_ages").toArray().size();
        watch->collecting = true;
        decodedAges.collecting = true;
        pause(glassSeconds * 1000);
        decodedAges.collecting = false;
        {
            std::lock_guard guard(decodedAges.lock);
            appDecoded += decodedAges.ages;
            decodedAges.ages.clear();
        }
        watch->collecting = false;
        paintMs += watch->paintMs;
        pause(600); // the backend's note of what the tablet received is refreshed on a timer
        const QList<double> tabletAges =
            ages(bench.control(QStringLiteral("tablet")).value("stamp_ages").toArray()).mid(tabletBefore);
        appToRelative += watch->ages;
        appToTablet += tabletAges;
        watch.reset();
        if (!bench.hangUp()) {
            say(QStringLiteral("call %1: the call did not end").arg(call));
            return 1;
        }
        const double mib = residentMiB();
        if (call == 0)
            firstCallMiB = mib;

        // The bare pair.
        const QJsonObject bare = bench.bare(glassSeconds);
        if (bare.isEmpty() || bare.contains("error")) {
            say(QStringLiteral("call %1: the bare pair failed").arg(call));
            return 1;
        }
        const double join = bare["join_ms"].toDouble(), conn = bare["connected_ms"].toDouble(),
                     pkt = bare["first_packet_ms"].toDouble(), pic = bare["first_picture_ms"].toDouble();
        const QList<double> bareSteps{join, conn - join, pkt - conn, pic - pkt};
        const QStringList bareNames{"join", "ice+dtls", "key frame", "decode"};
        for (int i = 0; i < bareNames.size(); ++i)
            bareSplit[bareNames[i]].append(bareSteps[i]);
        bareTotal.append(pic);
        bareToRelative += ages(bare["glass_to_relative"].toArray());
        bareToTablet += ages(bare["glass_to_tablet"].toArray());
        say(QStringLiteral("%1  %2  app: %3 %4 %5 %6 %7 %8 = %9  |  bare: %10 %11 %12 %13 = %14  |  %15")
                .arg(call, 2)
                .arg(loadNow)
                .arg(split[0])
                .arg(split[1])
                .arg(split[2])
                .arg(split[3])
                .arg(split[4])
                .arg(split[5])
                .arg(total)
                .arg(bareSteps[0])
                .arg(bareSteps[1])
                .arg(bareSteps[2])
                .arg(bareSteps[3])
                .arg(pic)
                .arg(mib, 0, 'f', 1));
    }
    say(QString());
    say(QStringLiteral("answer to first picture, app:  ") + summary(appTotal));
    say(QStringLiteral("answer to first picture, bare: ") + summary(bareTotal));
    say(QStringLiteral("  ratio median %1 (goal 1.5), worst %2 (goal 2)")
            .arg(percentile(appTotal, 0.5) / percentile(bareTotal, 0.5), 0, 'f', 2)
            .arg(percentile(appTotal, 1) / percentile(bareTotal, 1), 0, 'f', 2));
    for (const auto &[name, values] : appSplit)
        say(QStringLiteral("  app  %1: median %2").arg(name, -15).arg(percentile(values, 0.5), 0, 'f', 1));
    for (const auto &[name, values] : bareSplit)
        say(QStringLiteral("  bare %1: median %2").arg(name, -15).arg(percentile(values, 0.5), 0, 'f', 1));
    say(QStringLiteral("glass to glass, tablet to relative, app (to paint):  ") + summary(appToRelative));
    say(QStringLiteral("glass to glass, tablet to relative, bare (decoded):  ") + summary(bareToRelative));
    say(QStringLiteral("  of which the app's client hands out (decoded):     ") + summary(appDecoded));
    say(QStringLiteral("  the remote view's paint itself (ms):               ") + summary(paintMs));
    say(QStringLiteral("glass to glass, relative to tablet, app:            ") + summary(appToTablet));
    say(QStringLiteral("glass to glass, relative to tablet, bare:           ") + summary(bareToTablet));
    say(QStringLiteral("  ratio of medians: to relative %1, to tablet %2 (goal 1.25); jitter buffer %3 ms")
            .arg(percentile(appToRelative, 0.5) / percentile(bareToRelative, 0.5), 0, 'f', 2)
            .arg(percentile(appToTablet, 0.5) / percentile(bareToTablet, 0.5), 0, 'f', 2)
            .arg(VideochatMedia::jitterBufferMs));
    say(QStringLiteral("resident memory after call 1: %1 MiB, after call %2: %3 MiB (goal: at most 8 MiB more)")
            .arg(firstCallMiB, 0, 'f', 1)
            .arg(calls)
            .arg(residentMiB(), 0, 'f', 1));
    return 0;
}

// --- cpu: the process over a call against the bare pair's relative end and gst-launch-1.0 ---------------------

// CPU seconds of each named thread of a process (threads of one name summed); those that ended are not counted.
std::map<QString, double> threadSeconds(qint64 pid)
{
    std::map<QString, double> seconds;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile file(tasks.filePath(task + QStringLiteral("/stat")));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = file.readAll();
        const int open = text.indexOf('('), close = text.lastIndexOf(')');
        const QList<QByteArray> fields = text.mid(close + 2).split(' ');
        if (open < 0 || close < open || fields.size() < 13)
            continue;
        seconds[QString::fromUtf8(text.mid(open + 1, close - open - 1))] +=
            (fields[11].toDouble() + fields[12].toDouble()) / double(sysconf(_SC_CLK_TCK));
    }
    return seconds;
}

// The threads that took the most over a window, as "name percent" of a core.
QString busiestThreads(const std::map<QString, double> &before, const std::map<QString, double> &after, int seconds)
{
    std::vector<std::pair<double, QString>> took;
    for (const auto &[name, total] : after) {
        const auto was = before.find(name);
        took.emplace_back((total - (was == before.end() ? 0 : was->second)) / seconds * 100, name);
    }
    std::sort(took.begin(), took.end(), std::greater<>());
    QStringList out;
    for (std::size_t at = 0; at < took.size() && at < 10 && took[at].first >= 0.05; ++at)
        out << QStringLiteral("%1 %2").arg(took[at].second).arg(took[at].first, 0, 'f', 1);
    return out.join(QStringLiteral(", "));
}

// What one window of a call took.
struct Window {
    double app = 0, bare = 0, reference = -1;
    QString load;
};

// This process plays the app's end only (the tablet and the backend have one of their own). Beside the app's call,
// over the same window, run the bare pair's relative end (each end in a process of its own, with data channels, the
// app's WebRTC transport, sending what each end of the app's call sends) and, for information, gst-launch-1.0
// encoding and decoding once what the app sends, without any transport. The speed of this kind of machine wanders by
// a tenth from one minute to the next: figures timed one after the other measure different machines.
//   cpu: pairs of windows with the app's voice processing on, as it ships; the goal is against the bare pair.
//   voice: each pair is two windows, voice processing on and off in turn (the order swapped from pair to pair), so
//   that what it adds is read against the same bare pair beside each.
int runCpu(Bench &bench, int seconds, int pairs, bool voice)
{
    // The reference encodes the app's picture: its colour with its time stamp and number written into every frame
    // by the app's own mark (a plugin built beside this bench), the clock written over it (the overlay blended into
    // every frame, its text drawn again when the second changes, as the app's picture has), and the tone the bench's
    // microphone hears at the call audio device's rate, 44.1 kHz in 20 ms blocks, resampled for the encoder as the
    // app's microphone is and as the decoded sound is resampled back for the device. Without the mark the
    // reference's picture would change once a second where the app's changes with every frame, and the encoder skips
    // what did not change.
    const QString chain = QStringLiteral(
        "videotestsrc is-live=true pattern=solid-color foreground-color=0xff2a7fff ! "
        "video/x-raw,format=I420,width=640,height=480,framerate=15/1 ! framemark ! "
        "clockoverlay text=\"\" time-format=%H:%M:%S valignment=top halignment=left font-desc=\"Sans 18\" ! queue ! "
        "vp8enc deadline=1 keyframe-max-dist=30 cpu-used=8 ! queue ! vp8dec ! videoconvert ! "
        "video/x-raw,format=RGBx ! fakesink sync=false "
        "audiotestsrc is-live=true wave=sine freq=440 volume=0.5 samplesperbuffer=882 ! "
        "audio/x-raw,rate=44100,channels=1 ! audioconvert ! audioresample ! audio/x-raw,rate=48000,channels=1 ! "
        "queue ! opusenc frame-size=20 ! opusdec ! audioconvert ! audioresample ! "
        "audio/x-raw,format=S16LE,rate=44100,channels=1 ! fakesink sync=true ");
    const QStringList arguments = QProcess::splitCommand(chain);
    // The mark's plugin, in a plugin registry of the bench's own so that the desktop's stays as it was; made now,
    // before anything is timed, and checked: a reference without the mark would measure another picture.
    QTemporaryDir registry;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("GST_PLUGIN_PATH"), QStringLiteral(FRAME_MARK_PLUGIN_DIR));
    environment.insert(QStringLiteral("GST_REGISTRY"), registry.filePath(QStringLiteral("registry.bin")));
    if (!voice) {
        QProcess inspect;
        inspect.setProcessEnvironment(environment);
        inspect.start(QStringLiteral("gst-inspect-1.0"), {QStringLiteral("framemark")});
        if (!inspect.waitForFinished(120000) || inspect.exitCode() != 0) {
            say(QStringLiteral("gst-launch-1.0 cannot load the picture mark from %1").arg(FRAME_MARK_PLUGIN_DIR));
            return 1;
        }
    }
    say(QStringLiteral("a sleep and wake-up of a thread costs this machine %1 us of CPU")
            .arg(wakeUpCostMicroseconds(), 0, 'f', 0));

    // One call of the app's with the bare pair (and the reference) beside it.
    const auto window = [&](bool processing) -> std::optional<Window> {
        bench.setVoiceProcessing(processing);
        Window took;
        took.load = load();
        if (!bench.tabletCalls())
            return std::nullopt;
        pause(300);
        bench.button("answer")->click();
        if (!waitUntil([&] {
                const auto screen = bench.inCallScreen();
                return screen && screen->remoteVideoView && !screen->remoteVideoView->currentFrame().isNull();
            }))
            return std::nullopt;
        QProcess launch;
        if (!voice) {
            launch.setProcessEnvironment(environment);
            launch.start(QStringLiteral("gst-launch-1.0"), QStringList{QStringLiteral("-q")} + arguments);
            launch.waitForStarted();
        }
        const auto stopAll = qScopeGuard([&] {
            bench.stopBareEnds();
            if (launch.state() != QProcess::NotRunning) {
                launch.kill();
                launch.waitForFinished();
            }
        });
        if (!bench.startBareEnds()) {
            say(QStringLiteral("the bare pair did not connect"));
            return std::nullopt;
        }
        pause(2000);
        const qint64 bare = bench.bareRelative.process->processId();
        const double before = cpuSeconds(getpid()), bareBefore = cpuSeconds(bare),
                     launchBefore = voice ? 0 : cpuSeconds(launch.processId());
        const double sleepsBefore = sleeps(getpid()), bareSleepsBefore = sleeps(bare);
        const auto threadsBefore = threadSeconds(getpid()), bareThreadsBefore = threadSeconds(bare);
        pause(seconds * 1000);
        took.app = (cpuSeconds(getpid()) - before) / seconds * 100;
        took.bare = (cpuSeconds(bare) - bareBefore) / seconds * 100;
        if (!voice)
            took.reference = (cpuSeconds(launch.processId()) - launchBefore) / seconds * 100;
        const double appSleeps = (sleeps(getpid()) - sleepsBefore) / seconds;
        const double bareSleeps = (sleeps(bare) - bareSleepsBefore) / seconds;
        say(QStringLiteral("  app threads (%): ") + busiestThreads(threadsBefore, threadSeconds(getpid()), seconds));
        say(QStringLiteral("  bare relative threads (%): ")
            + busiestThreads(bareThreadsBefore, threadSeconds(bare), seconds));
        const bool ran =
            bench.bareRelative.process->state() == QProcess::Running && (voice || launch.state() == QProcess::Running);
        if (!ran) {
            say(QStringLiteral("the bare pair or gst-launch-1.0 stopped: %1")
                    .arg(QString::fromUtf8(launch.readAllStandardError())));
            return std::nullopt;
        }
        const auto screen = bench.inCallScreen();
        const auto sizes = [](const VideoFrameView *view) {
            return QStringLiteral("%1x%2 (picture %3x%4)")
                .arg(view->width())
                .arg(view->height())
                .arg(view->currentFrame().width())
                .arg(view->currentFrame().height());
        };
        say(QStringLiteral(
                "  views: remote %1, own %2; threads went to sleep %3 times a second, the bare relative's %4")
                .arg(sizes(screen->remoteVideoView), sizes(screen->ownVideoView))
                .arg(appSleeps, 0, 'f', 0)
                .arg(bareSleeps, 0, 'f', 0));
        took.load += QStringLiteral(" .. ") + load();
        return took;
    };
    const auto finish = [&](std::optional<Window> took) {
        bench.hangUp();
        return took;
    };

    QList<double> apps, bares, references, ratios, referenceRatios, onOff, onOffNormalised;
    for (int pair = 0; pair < pairs; ++pair) {
        if (!voice) {
            const auto took = finish(window(true));
            if (!took)
                return 1;
            apps.append(took->app);
            bares.append(took->bare);
            references.append(took->reference);
            ratios.append(took->app / took->bare);
            referenceRatios.append(took->bare / took->reference);
            say(QStringLiteral("pair %1 load %2: app %3 % of a core, bare pair's relative beside it %4 %: ratio %5 "
                               "(goal 1.25); gst-launch-1.0 beside them %6 %, bare/gst-launch %7")
                    .arg(pair)
                    .arg(took->load)
                    .arg(took->app, 0, 'f', 1)
                    .arg(took->bare, 0, 'f', 1)
                    .arg(took->app / took->bare, 0, 'f', 2)
                    .arg(took->reference, 0, 'f', 1)
                    .arg(took->bare / took->reference, 0, 'f', 2));
            continue;
        }
        // On first in even pairs, off first in odd ones.
        std::optional<Window> on, off;
        for (const bool processing : pair % 2 == 0 ? std::array{true, false} : std::array{false, true}) {
            auto &into = processing ? on : off;
            into = finish(window(processing));
            if (!into)
                return 1;
            say(QStringLiteral("pair %1 voice processing %2, load %3: app %4 %, bare relative %5 %: ratio %6")
                    .arg(pair)
                    .arg(processing ? QStringLiteral("on ") : QStringLiteral("off"))
                    .arg(into->load)
                    .arg(into->app, 0, 'f', 1)
                    .arg(into->bare, 0, 'f', 1)
                    .arg(into->app / into->bare, 0, 'f', 2));
        }
        apps.append(on->app);
        bares.append(on->bare);
        ratios.append(on->app / on->bare);
        onOff.append(on->app - off->app);
        // The machine's speed in each window taken out through the bare pair beside it.
        onOffNormalised.append((on->app / on->bare - off->app / off->bare) * (on->bare + off->bare) / 2);
        say(QStringLiteral("pair %1: voice processing adds %2 points of a core (%3 read against the bare pair)")
                .arg(pair)
                .arg(onOff.last(), 0, 'f', 1)
                .arg(onOffNormalised.last(), 0, 'f', 1));
    }
    // Several pairs: what else the host runs still moves both a little from one window to the next.
    say(QStringLiteral("over %1 pairs: app median %2 %, bare pair's relative median %3 %: ratio of the medians %4, "
                       "median of the ratios %5, from %6 to %7 (goal 1.25)")
            .arg(pairs)
            .arg(percentile(apps, 0.5), 0, 'f', 1)
            .arg(percentile(bares, 0.5), 0, 'f', 1)
            .arg(percentile(apps, 0.5) / percentile(bares, 0.5), 0, 'f', 2)
            .arg(percentile(ratios, 0.5), 0, 'f', 2)
            .arg(percentile(ratios, 0), 0, 'f', 2)
            .arg(percentile(ratios, 1), 0, 'f', 2));
    if (voice)
        say(QStringLiteral("voice processing adds a median %1 points of a core (%2 against the bare pair), from %3 to "
                           "%4 (goal: at most 1)")
                .arg(percentile(onOff, 0.5), 0, 'f', 1)
                .arg(percentile(onOffNormalised, 0.5), 0, 'f', 1)
                .arg(percentile(onOff, 0), 0, 'f', 1)
                .arg(percentile(onOff, 1), 0, 'f', 1));
    else
        say(QStringLiteral("  for information, gst-launch-1.0 without transport: median %1 %; the bare pair is %2 "
                           "times it (median of the ratios)")
                .arg(percentile(references, 0.5), 0, 'f', 1)
                .arg(percentile(referenceRatios, 0.5), 0, 'f', 2));
    return 0;
}

// --- hop: the camera road's hand-over into the call's pipeline -----------------------------------------------------

// The app's pictures, the camera's or the generated one, are made in a pipeline of their own and handed into the
// call's through an application source, so that a camera can be replaced while the call goes on. The bare pair is
// run in turn without and with that hand-over (its picture marked before it, so that the delay counts it): the
// difference in glass-to-glass delay and in the pair's CPU is what the hop costs.
int runHop(Bench &bench, int runs, int glassSeconds)
{
    QList<double> direct, hopped, directCpu, hoppedCpu;
    say(QStringLiteral("run  load(1,5,15)  glass to glass median (ms) both ways, the pair's CPU (% of a core): "
                       "without the hop | with it"));
    for (int run = 0; run < runs; ++run) {
        const QString loadNow = load();
        QList<double> runDirect, runHopped;
        for (const bool hop : run % 2 == 0 ? std::array{false, true} : std::array{true, false}) {
            pause(1000);
            const QJsonObject bare =
                bench.bare(glassSeconds, hop ? QStringList{QStringLiteral("--picture-hop")} : QStringList{});
            if (bare.isEmpty() || bare.contains("error")) {
                say(QStringLiteral("run %1: the bare pair failed").arg(run));
                return 1;
            }
            const QList<double> both =
                ages(bare["glass_to_relative"].toArray()) + ages(bare["glass_to_tablet"].toArray());
            (hop ? hopped : direct) += both;
            (hop ? runHopped : runDirect) += both;
            (hop ? hoppedCpu : directCpu).append(bare["cpu_percent"].toDouble());
        }
        say(QStringLiteral("%1  %2  %3 %4  |  %5 %6")
                .arg(run, 2)
                .arg(loadNow)
                .arg(percentile(runDirect, 0.5), 0, 'f', 1)
                .arg(directCpu.last(), 0, 'f', 1)
                .arg(percentile(runHopped, 0.5), 0, 'f', 1)
                .arg(hoppedCpu.last(), 0, 'f', 1));
    }
    say(QString());
    say(QStringLiteral("glass to glass without the hop: ") + summary(direct));
    say(QStringLiteral("glass to glass with the hop:    ") + summary(hopped));
    say(QStringLiteral("  the hop adds %1 ms (medians); the pair's CPU, both ends: %2 % without, %3 % with (medians)")
            .arg(percentile(hopped, 0.5) - percentile(direct, 0.5), 0, 'f', 2)
            .arg(percentile(directCpu, 0.5), 0, 'f', 1)
            .arg(percentile(hoppedCpu, 0.5), 0, 'f', 1));
    return 0;
}

// --- placed: the relative calls the tablet ------------------------------------------------------------------------

template <class T>
T *shown()
{
    // The call's flow goes on in a desktop window of its own, which is no layer of the screen.
    auto all = UIApplication::shared().windows();
    for (const auto &each : UIWindow::desktopWindows())
        all.push_back(each);
    for (const auto &each : all) {
        if (each->isHidden())
            continue;
        for (auto at = each->rootViewController(); at; at = at->presentedViewController()) {
            if (auto *found = dynamic_cast<T *>(at.get()); found && !at->isBeingDismissed())
                return found;
            if (auto *stack = dynamic_cast<UINavigationController *>(at.get()))
                for (const auto &inStack : stack->viewControllers())
                    if (auto *found = dynamic_cast<T *>(inStack.get()); found && !at->isBeingDismissed())
                        return found;
        }
    }
    return nullptr;
}

// The media server's join alone: a session, a handle and a publisher's join in a room of its own, as plain HTTP.
double janusJoinAlone(Bench &bench)
{
    const QString room = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const DevJanus::Rooms rooms(bench.janus->url(), bench.janus->options().adminKey);
    QString error;
    if (!rooms.create(room, QStringLiteral("bench-secret"), {token}, &error))
        return -1;
    const QUrl url = bench.janus->url();
    httplib::Client client(url.host().toStdString(), url.port());
    client.set_read_timeout(30, 0);
    auto post = [&](const std::string &path, QJsonObject body) {
        body.insert("transaction", QUuid::createUuid().toString(QUuid::WithoutBraces));
        const auto result =
            client.Post(url.path().toStdString() + path,
                        QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString(), "application/json");
        return result ? QJsonDocument::fromJson(QByteArray::fromStdString(result->body)).object() : QJsonObject();
    };
    auto id = [](const QJsonObject &reply) {
        return QString::number(qint64(reply["data"].toObject()["id"].toDouble())).toStdString();
    };
    const double start = nowExact();
    const std::string sessionId = id(post("", {{"janus", "create"}}));
    const std::string handle = id(post("/" + sessionId, {{"janus", "attach"}, {"plugin", "janus.plugin.videoroom"}}));
    post("/" + sessionId + "/" + handle,
         {{"janus", "message"},
          {"body", QJsonObject{{"request", "join"}, {"ptype", "publisher"}, {"room", room}, {"token", token}}}});
    double took = -1;
    for (int polls = 0; polls < 10 && took < 0; ++polls) {
        const auto result = client.Get(url.path().toStdString() + "/" + sessionId + "?maxev=10");
        if (!result)
            break;
        const QJsonDocument events = QJsonDocument::fromJson(QByteArray::fromStdString(result->body));
        for (const QJsonValue &event : events.isArray() ? events.array() : QJsonArray{events.object()})
            if (event["plugindata"].toObject()["data"].toObject()["videoroom"].toString() == "joined")
                took = nowExact() - start;
    }
    post("/" + sessionId, {{"janus", "destroy"}});
    rooms.destroy(room, QStringLiteral("bench-secret"), &error);
    return took;
}

// The initiate request alone (the call it makes is ended at once).
double initiateAlone(Bench &bench)
{
    const double start = nowExact();
    const Reply reply = bench.post(
        "/videochat/initiate",
        {{"client", "talvik"}, {"target_user", QString::number(DevBackend::Demo::tabletUserId)}, {"mode", "full"}});
    const double took = nowExact() - start;
    bench.post("/videochat/end", {{"chat_id", reply.json.value("chat_id").toString()}});
    return reply.json.value("result").toInt() == 1000 ? took : -1;
}

int runPlaced(Bench &bench, int calls)
{
    constexpr int settleMs = 1000;
    const QString answers = QStringLiteral("tablet answers");
    // The hand-over in steps: the app hears of the tablet's stream, its receiver connects (ICE and DTLS), the first
    // video packet, the first picture decoded, and the paint.
    const QStringList handOverMarkers{QStringLiteral("receiver  connected"),
                                      QStringLiteral("receiver  first video packet"),
                                      QStringLiteral("receiver  first picture")};
    steps.markers =
        QStringList{answers, QStringLiteral("videochat/initiate"), QStringLiteral("Request: videochat/initiate")}
        + handOverMarkers;
    std::map<QString, QList<double>> handOverSplit;
    std::optional<std::uint32_t> streamCreated;
    const auto streamObserver = Platform::NotificationCenter::defaultCenter().addObserver(
        NotificationNameExt::openTokSessionStreamCreated(), [&](const Platform::Notification &) {
            if (!streamCreated)
                streamCreated = nowMs();
        });
    const auto removeStreamObserver =
        qScopeGuard([&] { Platform::NotificationCenter::defaultCenter().removeObserver(streamObserver); });
    std::optional<double> joined;
    const auto observer = Platform::NotificationCenter::defaultCenter().addObserver(
        NotificationNameExt::openTokSessionDidConnect(), [&](const Platform::Notification &) {
            if (!joined)
                joined = nowExact();
        });
    const auto removeObserver =
        qScopeGuard([&] { Platform::NotificationCenter::defaultCenter().removeObserver(observer); });
    auto host = std::make_shared<UIViewController>();
    auto hostWindow = std::make_shared<UIWindow>();
    hostWindow->setRootViewController(host);
    hostWindow->makeKeyAndVisible();
    std::shared_ptr<User> tablet;
    for (const QJsonValue &each : bench.post("/connect/grandmas_list", {}).json.value("grandmas").toArray())
        if (each.toObject().value("id").toInteger() == DevBackend::Demo::tabletUserId)
            if (auto user =
                    JSONDecoder::apiDecoder().decode<std::shared_ptr<User>>(QJsonDocument(each.toObject()).toJson()))
                tablet = user.value();
    if (!tablet)
        return 1;
    // The tablet answers a while after it rings, so that the ringback is heard first.
    bench.control(QStringLiteral("tablet_script"), {{"mode", "answer"}, {"after_ms", 1000}});

    QList<double> ring, floorRing, initiateFloor, joinFloor, handOver, bareSubscribe, initiate, join, sentAfter;
    say(QStringLiteral("call  load(1,5,15)  app: call to ringback (initiate join)  |  initiate alone + join alone  |  "
                       "app: tablet answers to picture painted  |  bare subscribe to picture"));
    for (int call = 0; call < calls; ++call) {
        // Each figure starts from a quiet media server: it tears the last call's or the bare pair's peers down for a
        // while after they have gone, and a room made meanwhile takes several times as long.
        pause(settleMs);
        const QString loadNow = load();
        steps.reset();
        joined.reset();
        streamCreated.reset();
        // To the microsecond: the figures are a few milliseconds long, and whole ones would move their ratio by a
        // tenth.
        const double start = nowExact();
        VideochatCalls().startVideochat(*tablet, host);
        // The moment the ringback is asked to play, not when the event loop next looks: the call's publishing
        // follows it in the same turn.
        std::optional<double> ringing;
        QMetaObject::Connection rang;
        if (!waitUntil([&] {
                auto *screen = shown<VideochatOutgoingViewController>();
                if (screen && screen->ringbackPlayer && !rang)
                    rang = QObject::connect(screen->ringbackPlayer, &Platform::Ringtone::started, [&] {
                        if (!ringing)
                            ringing = nowExact();
                    });
                if (screen && screen->ringbackPlayer && screen->ringbackPlayer->isRinging() && !ringing)
                    ringing = nowExact();
                return ringing.has_value();
            }))
            return 1;
        QObject::disconnect(rang);
        std::unique_ptr<PaintWatch> watch;
        if (!waitUntil([&] {
                if (!watch)
                    if (auto *screen = shown<VideochatViewController>(); screen && screen->remoteVideoView)
                        watch = std::make_unique<PaintWatch>(screen->remoteVideoView);
                return watch && watch->firstPaint;
            })) {
            say(QStringLiteral("call %1: no picture painted").arg(call));
            return 1;
        }
        const auto answered = steps.at(answers);
        // The steps are log lines, stamped in whole milliseconds: the reply and the join after it are read to about
        // half a millisecond, where the ringback and the figures alone are exact.
        const auto initiated = steps.at(QStringLiteral("videochat/initiate"));
        const auto sent = steps.at(QStringLiteral("Request: videochat/initiate"));
        sentAfter.append(sent ? double(*sent - start) : -1);
        ring.append(*ringing - start);
        initiate.append(initiated ? double(*initiated - start) : -1);
        join.append(joined && initiated ? double(*joined - *initiated) : -1);
        handOver.append(answered ? double(*watch->firstPaint - *answered) : -1);
        {
            handOverSplit[QStringLiteral("stream created")].append(
                streamCreated && answered ? double(*streamCreated - *answered) : -1);
            std::optional<std::uint32_t> from = streamCreated;
            for (const QString &marker : handOverMarkers) {
                const auto at = steps.at(marker);
                handOverSplit[marker].append(at && from ? double(*at - *from) : -1);
                if (at)
                    from = at;
            }
            handOverSplit[QStringLiteral("painted")].append(from ? double(*watch->firstPaint - *from) : -1);
        }
        watch.reset();
        pause(500);
        if (!bench.hangUp() || !waitUntil([] { return !shown<VideochatViewController>(); })) {
            say(QStringLiteral("call %1: the call did not end").arg(call));
            return 1;
        }
        pause(settleMs);
        const double initiateOnly = initiateAlone(bench);
        const double joinOnly = janusJoinAlone(bench);
        const double alone = initiateOnly + joinOnly;
        floorRing.append(alone);
        initiateFloor.append(initiateOnly);
        joinFloor.append(joinOnly);
        const QJsonObject bare = bench.bare(1);
        bareSubscribe.append(bare["subscribe_to_picture_ms"].toDouble());
        say(QStringLiteral("%1  %2  app: %3 (%4 %5)  |  %6  |  app: %7  |  bare: %8")
                .arg(call, 2)
                .arg(loadNow)
                .arg(ring.last(), 0, 'f', 1)
                .arg(initiate.last(), 0, 'f', 1)
                .arg(join.last(), 0, 'f', 1)
                .arg(alone, 0, 'f', 1)
                .arg(handOver.last())
                .arg(bareSubscribe.last()));
    }
    say(QString());
    say(QStringLiteral("call pressed to ringback, app:           ") + summary(ring));
    say(QStringLiteral("initiate round trip + join, alone:      ") + summary(floorRing));
    say(QStringLiteral("  ratio of medians %1 (goal 1.5)")
            .arg(percentile(ring, 0.5) / percentile(floorRing, 0.5), 0, 'f', 2));
    say(QStringLiteral("  app: initiate sent %1, its reply in %2, joined %3 later (medians, ms from call pressed)")
            .arg(percentile(sentAfter, 0.5), 0, 'f', 1)
            .arg(percentile(initiate, 0.5), 0, 'f', 1)
            .arg(percentile(join, 0.5), 0, 'f', 1));
    say(QStringLiteral("  alone: initiate %1, join %2 (medians, ms)")
            .arg(percentile(initiateFloor, 0.5), 0, 'f', 1)
            .arg(percentile(joinFloor, 0.5), 0, 'f', 1));
    say(QStringLiteral("tablet answers to picture painted, app: ") + summary(handOver));
    for (const QString &marker :
         QStringList{QStringLiteral("stream created")} + handOverMarkers + QStringList{QStringLiteral("painted")})
        say(QStringLiteral("  app hand-over, then %1: median %2")
                .arg(marker, -30)
                .arg(percentile(handOverSplit[marker], 0.5), 0, 'f', 1));
    say(QStringLiteral("bare subscriber, subscribe to picture:  ") + summary(bareSubscribe));
    say(QStringLiteral("  ratio of medians %1 (goal 1.5)")
            .arg(percentile(handOver, 0.5) / percentile(bareSubscribe, 0.5), 0, 'f', 2));
    hostWindow->setHidden(true);
    return 0;
}

// --- memory: one long call ------------------------------------------------------------------------------------

int runMemory(Bench &bench, int minutes)
{
    if (!bench.tabletCalls())
        return 1;
    pause(300);
    bench.button("answer")->click();
    double atMinuteOne = 0;
    for (int minute = 1; minute <= minutes; ++minute) {
        pause(60000);
        const double mib = residentMiB();
        if (minute == 1)
            atMinuteOne = mib;
        say(QStringLiteral("minute %1 load %2: resident %3 MiB (%4 since minute 1)")
                .arg(minute)
                .arg(load())
                .arg(mib, 0, 'f', 1)
                .arg(mib - atMinuteOne, 0, 'f', 1));
    }
    bench.hangUp();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // As the app's main does.
    mallopt(M_ARENA_MAX, 2);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    PlatformConfig::apply();
    UIViewAnimation::setAnimationsEnabled(false);
    const QString mode = argc > 1 ? QString::fromLatin1(argv[1]) : QStringLiteral("answer");
    const int count = argc > 2 ? std::max(1, atoi(argv[2])) : 0;
    const int extra = argc > 3 ? std::max(1, atoi(argv[3])) : 0;

    if (mode == QLatin1String("backend"))
        return serveBackend();
    Bench bench;
    if (!bench.start()) {
        say(QStringLiteral("the run's services did not start"));
        return 1;
    }
    // The steps and the pictures' ages come from log lines that the app does not write in use. The CPU figure reads
    // none of them, and writing one for every picture each end receives is work of this program, not of the app.
    if (mode != QLatin1String("cpu") && mode != QLatin1String("voice"))
        QLoggingCategory::setFilterRules(QStringLiteral("platform.video.peer.debug=true\ndevjanus.tablet.debug="
                                                        "true\ntalvik.network.info=true\nplatform.video.debug=true"));
    qInstallMessageHandler(capture);
    int result = 1;
    if (mode == QLatin1String("answer"))
        result = runAnswer(bench, count ? count : 20, extra ? extra : 10);
    else if (mode == QLatin1String("cpu"))
        result = runCpu(bench, count ? count : 60, extra ? extra : 3, false);
    else if (mode == QLatin1String("hop"))
        result = runHop(bench, count ? count : 10, extra ? extra : 10);
    else if (mode == QLatin1String("voice"))
        result = runCpu(bench, count ? count : 60, extra ? extra : 3, true);
    else if (mode == QLatin1String("placed"))
        result = runPlaced(bench, count ? count : 20);
    else if (mode == QLatin1String("memory"))
        result = runMemory(bench, count ? count : 10);
    else
        say(QStringLiteral(
            "modes: answer [calls] [glass-seconds], cpu [seconds] [pairs], voice [seconds] [pairs], hop [runs] "
            "[glass-seconds], memory [minutes], placed [calls]"));
    bench.stop();
    return result;
}
