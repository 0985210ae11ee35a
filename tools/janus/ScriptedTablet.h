#pragma once

#include "Platform/VideoSession/Janus/JanusVideoClient.h"

#include <QColor>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>

namespace DevJanus {

// The tablet's side of a call as the local backend plays it: the same video client the app uses, sending a known
// colour and tone, and recording what it receives (picture colours, the other side's video switched off and on,
// signals, sound level and pitch). The backend's control interface drives it.
class ScriptedTablet : public Platform::VideoSessionDelegate,
                       public Platform::VideoSubscriberDelegate,
                       public std::enable_shared_from_this<ScriptedTablet> {
public:
    struct Received {
        QColor colour;            // of the newest picture's centre, invalid before the first or when not asked for
        bool videoOn = true;      // the other side's video
        double level = 0;         // 0..1
        double frequency = 0;     // Hz, 0 for silence
        QStringList heardSignals; // "type data"
        QStringList events;       // "connected", "connection created", "subscriber connected", ...
        QList<double> stampAges;  // ms from each picture's time stamp to its arrival here, while watched
    };

    ScriptedTablet(Platform::JanusSettings settings, double toneHertz);
    // On a video client the tablet keeps from call to call, as the tablet's app does, which readies the server's
    // session while the call rings.
    ScriptedTablet(std::shared_ptr<Platform::JanusVideoClient> client, QString serverName, double toneHertz);
    ~ScriptedTablet() override;

    // The call rings: the tablet's camera and publisher start while it does, so that its answer only joins and
    // sends what is ready.
    void ring();
    // Joins the room with the token after `delay` (0 answers at once).
    void answer(const QString &room, const QString &token, std::chrono::milliseconds delay);
    void hangUp();
    void setVideo(bool on);
    // Sends a signal to the other participant (its games, a game offer or answer, a game's end).
    void signal(const QString &type, const QString &data);
    // Told of each signal the other participant sends, after it is recorded.
    std::function<void(const QString &type, const QString &data)> onSignal;
    // Cuts the sockets without a word to the server.
    void vanish();
    // Reads the time stamp of each picture as it arrives and keeps its age, for the call benchmarks' glass-to-glass
    // delay.
    void watchStamps(bool on);
    // What the tablet received; the newest picture's colour only `withColour`, as reading it turns the picture
    // into colours.
    Received received(bool withColour = true) const;

    void sessionDidConnect(Platform::VideoSession &session) override;
    void sessionDidDisconnect(Platform::VideoSession &session) override;
    void sessionDidFail(Platform::VideoSession &session, const Platform::VideoError &error) override;
    void sessionConnectionCreated(Platform::VideoSession &session,
                                  const Platform::VideoConnectionRef &connection) override;
    void sessionConnectionDestroyed(Platform::VideoSession &session,
                                    const Platform::VideoConnectionRef &connection) override;
    void sessionStreamCreated(Platform::VideoSession &session, const Platform::VideoStreamRef &stream) override;
    void sessionStreamDestroyed(Platform::VideoSession &session, const Platform::VideoStreamRef &stream) override;
    void sessionArchiveStarted(Platform::VideoSession &, const QString &, const std::optional<QString> &) override { }
    void sessionArchiveStopped(Platform::VideoSession &, const QString &) override { }
    void sessionReceivedSignal(Platform::VideoSession &session, const std::optional<QString> &type,
                               const Platform::VideoConnectionRef &from, const std::optional<QString> &data) override;
    void subscriberDidConnect(Platform::VideoSubscriber &subscriber) override;
    void subscriberDidFail(Platform::VideoSubscriber &subscriber, const Platform::VideoError &error) override;
    void subscriberVideoDisabled(Platform::VideoSubscriber &subscriber, int reason) override;
    void subscriberVideoEnabled(Platform::VideoSubscriber &subscriber, int reason) override;
    void subscriberVideoDisableWarning(Platform::VideoSubscriber &) override { }

private:
    std::shared_ptr<Platform::JanusVideoClient> client;
    QString serverName;
    double tone;
    QObject context;
    std::shared_ptr<Platform::VideoSession> session;
    std::shared_ptr<Platform::VideoPublisher> publisher;
    std::shared_ptr<Platform::VideoSubscriber> subscriber;
    Platform::VideoConnectionRef other;
    bool videoOn = true;
    QStringList heard;
    QStringList events;
    bool watchingStamps = false;
    void takeStamp();
    QList<double> stampAges;
};

} // namespace DevJanus
