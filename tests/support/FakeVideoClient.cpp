/*
 * Session operations go through one recorder, which writes a log line and then answers from the
 * client's `failing` list, so a test fixes the outcome beforehand and reads the order afterwards.
 * The factories drop the delegates they are given, and no session operation changes `status` or
 * `own`; a test sets those itself. A session holds a raw pointer to its client, so the client must
 * outlive the operations called on it.
 */
#include "tests/support/FakeVideoClient.h"

using namespace Platform;

std::shared_ptr<VideoSession> FakeVideoClient::makeSession(const QString &, const QString &sessionId,
                                                           std::weak_ptr<VideoSessionDelegate>)
{
    // Logged before the refusal check, so a refused attempt still shows while `lastSession` keeps
    // its earlier value.
    log.append(QStringLiteral("make session ") + sessionId);
    if (refuseSessions)
        return nullptr;
    auto session = std::make_shared<Session>();
    session->client = this;
    session->room = sessionId;
    lastSession = session;
    return session;
}

std::shared_ptr<VideoPublisher> FakeVideoClient::makePublisher()
{
    log.append(QStringLiteral("make publisher"));
    return refusePublisher ? nullptr : std::make_shared<Publisher>();
}

std::shared_ptr<VideoSubscriber> FakeVideoClient::makeSubscriber(const VideoStreamRef &stream,
                                                                 std::weak_ptr<VideoSubscriberDelegate>)
{
    auto subscriber = std::make_shared<Subscriber>();
    subscriber->subscribed = stream;
    return subscriber;
}

bool FakeVideoClient::Session::record(const QString &operation, VideoError *error)
{
    // The room is logged but not matched: with "publish" in `failing`, room "r1" logs "publish r1"
    // and the call returns false.
    client->log.append(operation + QLatin1Char(' ') + room);
    if (!client->failing.contains(operation))
        return true;
    // Callers may pass null; on success `error` is left untouched.
    if (error)
        *error = {1000, operation + QStringLiteral(" failed")};
    return false;
}

bool FakeVideoClient::Session::connect(const QString &, VideoError *error)
{
    return record(QStringLiteral("connect"), error);
}
bool FakeVideoClient::Session::disconnect(VideoError *error)
{
    return record(QStringLiteral("disconnect"), error);
}
bool FakeVideoClient::Session::publish(const std::shared_ptr<VideoPublisher> &, VideoError *error)
{
    return record(QStringLiteral("publish"), error);
}
bool FakeVideoClient::Session::unpublish(const std::shared_ptr<VideoPublisher> &, VideoError *error)
{
    return record(QStringLiteral("unpublish"), error);
}
bool FakeVideoClient::Session::subscribe(const std::shared_ptr<VideoSubscriber> &, VideoError *error)
{
    return record(QStringLiteral("subscribe"), error);
}
bool FakeVideoClient::Session::unsubscribe(const std::shared_ptr<VideoSubscriber> &, VideoError *error)
{
    return record(QStringLiteral("unsubscribe"), error);
}
bool FakeVideoClient::Session::signal(const QString &type, const QString &data, const VideoConnectionRef &to,
                                      VideoError *error)
{
    // The full text is the operation here, so a `failing` entry has to equal all of it, such as
    // "signal t [d] to all" when there is no recipient.
    return record(QStringLiteral("signal %1 [%2] to %3").arg(type, data, to ? to->connectionId : QStringLiteral("all")),
                  error);
}
