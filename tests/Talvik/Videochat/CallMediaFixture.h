#pragma once

// Calls with their media through a media server the suite starts, with the local backend playing the tablet: the
// fixture of the end-to-end call tests and of the call screens' tests through the media server.

#include "Platform/Calls/CallSystem.h"
#include "Platform/Calls/CallWindow.h"
#include "Platform/Calls/Ringtone.h"
#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Platform/Push/DesktopNotifications.h"
#include "Platform/Push/PushChannel.h"
#include "Platform/UI/UIView.h"
#include "Platform/UI/UIViewController.h"
#include "Platform/UI/UIWindow.h"
#include "Platform/VideoSession/Janus/AudioMeter.h"
#include "Platform/VideoSession/Janus/JanusVideoClient.h"
#include "Talvik/App/AppFeatures.h"
#include "Talvik/Notifications/PushService.h"
#include "Talvik/Videochat/OpenTokDelegate.h"
#include "Talvik/Videochat/OpenTokNotificationNames.h"
#include "Talvik/Videochat/ProviderDelegate.h"
#include "Talvik/Videochat/VideochatMedia.h"
#include "Talvik/Videochat/VideochatStatusTimer.h"
#include "tests/Talvik/Videochat/TestCalls.h"
#include "tests/e2e-support/E2EBackend.h"
#include "tests/support/Banners.h"
#include "tests/support/CallWindowButtons.h"
#include "tests/support/NetworkLog.h"
#include "tests/support/SignedInPushService.h"
#include "tests/support/Waiting.h"
#include "tools/janus/JanusRooms.h"
#include "tools/janus/JanusServer.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDBusConnection>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPushButton>
#include <QTest>
#include <QUuid>

#include <cmath>
#include <memory>
#include <mutex>

using namespace std::chrono_literals;

namespace CallMedia {

constexpr std::uint32_t appColour = 0xff000000; // the generated picture, sent without a camera: plain black
constexpr std::uint32_t tabletColour = 0xff20c040;
constexpr double appTone = 440;
constexpr double tabletTone = 880;

inline bool near(const QColor &seen, std::uint32_t argb)
{
    const QColor sent = QColor::fromRgba(argb);
    return seen.isValid() && std::abs(seen.red() - sent.red()) < 40 && std::abs(seen.green() - sent.green()) < 40
           && std::abs(seen.blue() - sent.blue()) < 40;
}

// Calls with their media: the local backend with the scripted tablet, a media server started for the suite, the
// app's call control with its video-session delegate on that server, the call window over the desktop's call
// system, on a pinned clock.
class CallMediaEndToEnd : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The media server carries no call media over loopback: a machine without another address cannot run these.
        if (DevJanus::hostAddress().isEmpty()) {
            skipReason = QStringLiteral("this machine has no network address but loopback");
            return;
        }
        DevJanus::Options options;
        options.adminKey = QUuid::createUuid().toString(QUuid::WithoutBraces);
        options.serverName = QStringLiteral("local-media");
        // A participant that vanishes leaves its rooms within seconds. The media clients keep their sessions alive
        // from the main thread, which a sanitizer build on a loaded machine can hold for several seconds (the web
        // engine's start, say): a shorter time-out ends live calls.
        options.sessionTimeout = 15s;
        janus = new DevJanus::Server(options);
        QString error;
        ASSERT_TRUE(janus->start(&error)) << qPrintable(error);
        qputenv("TALVIK_MEDIA_URL", janus->url().toString().toUtf8());
        qputenv("TALVIK_MEDIA_SERVER", options.serverName.toUtf8());
        qputenv("TALVIK_MEDIA_ICE_ADDRESS", janus->iceAddress().toUtf8());
    }
    static void TearDownTestSuite()
    {
        delete janus;
        janus = nullptr;
    }

    void SetUp() override
    {
        if (!skipReason.isEmpty())
            GTEST_SKIP() << qPrintable(skipReason);
        ASSERT_TRUE(janus && janus->running());
        E2EBackend::Options options;
        options.mediaUrl = janus->url().toString();
        options.mediaServerName = janus->options().serverName;
        options.mediaAdminKey = janus->options().adminKey;
        options.mediaIceAddress = janus->iceAddress();
        options.roomSecretMade = [this](const QString &secret) {
            std::lock_guard guard(secretLock);
            roomSecrets.append(secret);
        };
        backend = std::make_unique<E2EBackend>(options);
        ASSERT_TRUE(backend->isRunning()) << qPrintable(backend->error());
        backend->logInApp();
        Platform::DateFormatEnvironment::setNow(QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC));
        // Animations run on the pinned clock: questions and banners here come and go at once instead.
        UIViewAnimation::setAnimationsEnabled(false);
        ProviderDelegate::setShared(std::make_unique<ProviderDelegate>(system));
        // The call pushes reach this fixture's call control, with media; an answered call opens no screen of its own.
        savedCalls = AppFeatures::shared().videochat;
        calls->media = true;
        AppFeatures::shared().videochat = calls;
        // The tablet's side runs on this process's copy of the client: the app's side uses it too.
        VideochatMedia::setClientMaker([](const Platform::JanusSettings &settings) {
            return std::make_shared<Platform::JanusVideoClient>(settings);
        });
        VideochatMedia::install();
        window = std::make_unique<Platform::CallWindow>(system);
        notices = std::make_unique<Platform::DesktopNotifications>(QDBusConnection(QStringLiteral("none")));
        service = std::make_unique<SignedInPushService>(notices.get());
        const QString session = backend->session();
        ASSERT_EQ(
            backend->post("/device/register", {{"client", "talvik"}, {"identifier", "media-e2e"}}, session).result(),
            1000);
        ASSERT_EQ(backend
                      ->post("/device/update", {{"identifier", "media-e2e"}, {"push_apn_voip", service->tokenText()}},
                             session)
                      .result(),
                  1000);
        service->channel().start(QUrl(backend->origin()), service->tokenText());
        ASSERT_TRUE(waitUntil([&] { return service->channel().isConnected(); }));
    }
    void TearDown() override
    {
        if (!skipReason.isEmpty())
            return;
        AppFeatures::shared().videochat = savedCalls;
        UIViewAnimation::setAnimationsEnabled(true);
        VideochatMedia::setSoundLayerMaker({});
        service.reset();
        VideochatStatusTimer::current().invalidateTimerIfValid();
        window.reset();
        ProviderDelegate::setShared(nullptr);
        OpenTokDelegate::setEnvironment({}, {});
        backend.reset();
        Platform::DateFormatEnvironment::setNow(std::nullopt);
        TestBanners::drop();
    }

    // The tablet calls the relative and waits in the call's room; the call window rings. The app's camera and
    // microphone send their colour and a tone.
    QString tabletCalls()
    {
        const QString chatId = backend->control("videochat_call").value("chat_id").toString();
        EXPECT_TRUE(waitUntil([&] { return window->isVisible() && window->ringtone().isRinging(); }));
        if (auto publisher = OpenTokDelegate::current()->publisher())
            Platform::JanusVideoClient::setTone(*publisher, appTone);
        return chatId;
    }
    void press(const char *button) { pressCallButton(*window, button); }
    // Each side sees the other's colour and hears the other's tone; on failure, what each side had last.
    ::testing::AssertionResult mediaFlowsBothWays()
    {
        QString last = QStringLiteral("no subscriber");
        const bool flowed = waitUntil([&] {
            const QJsonObject tablet = backend->control("tablet");
            const auto media = OpenTokDelegate::current();
            const auto subscriber = media->subscriber;
            if (!subscriber)
                return false;
            const QImage frame = subscriber->latestFrame();
            const QColor seen = frame.isNull() ? QColor() : frame.pixelColor(frame.width() / 2, frame.height() / 2);
            const auto *meter = Platform::JanusVideoClient::meter(*subscriber);
            last = QStringLiteral("the tablet sees %1 and hears %2 Hz; the app sees %3 and hears %4 Hz")
                       .arg(tablet.value("colour").toString())
                       .arg(tablet.value("frequency").toDouble())
                       .arg(seen.isValid() ? seen.name() : QStringLiteral("nothing"))
                       .arg(meter ? meter->frequency() : -1.0);
            return near(QColor(tablet.value("colour").toString()), appColour)
                   && std::abs(tablet.value("frequency").toDouble() - appTone) < appTone / 10
                   && near(seen, tabletColour) && meter && std::abs(meter->frequency() - tabletTone) < tabletTone / 10;
        });
        if (flowed)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << qPrintable(last);
    }
    QList<QJsonObject> sent(const QString &path)
    {
        QList<QJsonObject> out;
        for (const QJsonValue &r : backend->requests())
            if (r.toObject().value("path").toString() == path)
                out << r.toObject();
        return out;
    }
    QString status(const QString &chatId)
    {
        return backend->post("/videochat/status", {{"chat_id", chatId}}, backend->session())
            .json.value("status")
            .toString();
    }
    // The call is gone from the app with exactly one end request, with the reason given.
    void endsOnceWith(const QString &chatId, const QString &reason, std::chrono::milliseconds within = 30s)
    {
        EXPECT_TRUE(waitUntil([&] { return !sent("/videochat/end").isEmpty(); }, within));
        EXPECT_TRUE(waitUntil([&] { return system.calls().isEmpty() && !window->isVisible(); }));
        EXPECT_TRUE(waitUntil([&] { return !OpenTokDelegate::current()->sessions.contains(chatId); }));
        ASSERT_TRUE(log.waitForReplies(QStringLiteral("/videochat/end"), 1));
        settle();
        ASSERT_EQ(sent("/videochat/end").size(), 1);
        const QJsonObject fields = sent("/videochat/end").first().value("fields").toObject();
        EXPECT_EQ(fields.value("chat_id").toString(), chatId);
        EXPECT_EQ(fields.value("reason").toString(QStringLiteral("-")), reason);
    }

    QString roomOf(const QString &chatId)
    {
        for (const QJsonValue &row : backend->stored("videochats"))
            if (row.toObject().value("chat_id").toString() == chatId)
                return row.toObject().value("room").toString();
        return {};
    }
    // The media server's recordings of the call's room (one file per participant and kind), and their bytes so far.
    QStringList recordings(const QString &chatId, const char *kind = "*")
    {
        return QDir(janus->recordingsPath())
            .entryList({QStringLiteral("videoroom-%1-*-%2-*.mjr").arg(roomOf(chatId), QLatin1String(kind))},
                       QDir::Files);
    }
    qint64 recordedBytes(const QString &chatId)
    {
        qint64 bytes = 0;
        for (const QString &name : recordings(chatId))
            bytes += QFileInfo(QDir(janus->recordingsPath()).filePath(name)).size();
        return bytes;
    }

    inline static DevJanus::Server *janus = nullptr;
    // Why the suite cannot run on this machine; empty when it can.
    inline static QString skipReason;
    std::mutex secretLock;
    QStringList roomSecrets; // of every room the backend made, as it made them
    std::unique_ptr<E2EBackend> backend;
    NetworkLog log;
    Platform::CallSystem system;
    std::unique_ptr<Platform::CallWindow> window;
    const std::shared_ptr<TestCalls> calls = std::make_shared<TestCalls>();
    std::shared_ptr<VideochatFeature> savedCalls;
    std::unique_ptr<Platform::DesktopNotifications> notices;
    std::unique_ptr<SignedInPushService> service;
};

} // namespace CallMedia
