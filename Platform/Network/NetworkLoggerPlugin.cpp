/*
 * Writes one line when a request goes out and one when its outcome arrives, paired through a key
 * of method and loggable URL. willSend stores a running timer under the key; didReceive builds the
 * key again, takes the oldest matching timer out and adds the elapsed time. The mutex guards the
 * timers alone and is released before the output is called.
 */
#include "Platform/Network/NetworkLoggerPlugin.h"

#include "Platform/Foundation/Configuration.h"

#include <QLoggingCategory>

namespace Platform {

namespace {

const QLoggingCategory &lcNetwork()
{
    // QLoggingCategory keeps the pointer it is given, so the name must live as long as the
    // category.
    static const QByteArray name = configuration().networkLogCategory;
    static const QLoggingCategory category(name.constData());
    return category;
}

QString requestKey(const URLRequest &request)
{
    return QString::fromLatin1(methodName(request.method)) + QLatin1Char(' ') + loggableURL(request.url);
}

QString transportName(RequestError::Transport transport)
{
    switch (transport) {
    case RequestError::Transport::none:
        return QStringLiteral("none");
    case RequestError::Transport::timedOut:
        return QStringLiteral("timed out");
    case RequestError::Transport::cannotConnect:
        return QStringLiteral("cannot connect");
    case RequestError::Transport::cancelled:
        return QStringLiteral("cancelled");
    case RequestError::Transport::insecure:
        return QStringLiteral("refused insecure URL");
    case RequestError::Transport::other:
        return QStringLiteral("other");
    }
    return {};
}

} // namespace

NetworkLoggerPlugin::NetworkLoggerPlugin(Output out)
    : output(std::move(out))
{
    if (!output)
        output = [](const QString &line) { qCInfo(lcNetwork).noquote() << line; };
}

void NetworkLoggerPlugin::willSend(const URLRequest &request, const TargetType &)
{
    const QString key = requestKey(request);
    {
        QMutexLocker lock(&mutex);
        QElapsedTimer timer;
        timer.start();
        // A multi-hash adds beside equal keys, so overlapping requests to one URL each keep a
        // timer.
        started.insert(key, timer);
    }
    output(QStringLiteral("Request: ") + key);
}

void NetworkLoggerPlugin::didReceive(const RequestResult &result, const TargetType &target)
{
    const URLRequest *request = nullptr;
    if (result)
        request = &result.value().request;
    else if (const Response *response = result.error().responseIfPresent())
        request = &response->request;

    // A failure without a reply carries no request. The target's key finds the timer only if
    // mapping, encoding and plugins left the method and loggable URL unchanged.
    const QString key =
        request ? requestKey(*request)
                : QString::fromLatin1(methodName(target.method())) + QLatin1Char(' ') + loggableURL(targetURL(target));
    QString timing;
    {
        QMutexLocker lock(&mutex);
        auto it = started.find(key);
        if (it != started.end()) {
            // The oldest entry of the key is the last one the multi-hash returns for it.
            auto oldest = it;
            // Timers inserted as A, B, C are walked as C, B, A, which leaves A.
            for (; it != started.end() && it.key() == key; ++it)
                oldest = it;
            timing = QStringLiteral(" (%1 ms)").arg(oldest.value().elapsed());
            started.erase(oldest);
        }
    }

    if (result) {
        // Key and timing go in with one call, so a %20 in the URL is not taken for a place marker.
        output(QStringLiteral("Response: %1 %2%3").arg(result.value().statusCode).arg(key, timing));
        return;
    }
    const RequestError &error = result.error();
    QString what;
    switch (error.kind) {
    case RequestError::Kind::statusCode:
    case RequestError::Kind::decoding:
        // A 200 reply that did not decode is logged as a failure with status 200.
        what = QStringLiteral("status %1").arg(error.response ? error.response->statusCode : 0);
        break;
    case RequestError::Kind::transport:
        what = QStringLiteral("transport failure, ") + transportName(error.transport);
        break;
    case RequestError::Kind::encoding:
        what = QStringLiteral("encoding failure");
        break;
    }
    output(QStringLiteral("Failure: %1 %2%3").arg(what, key, timing));
}

} // namespace Platform
