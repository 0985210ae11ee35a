#include "Platform/Push/PushChannel.h"

#include "Platform/Foundation/Configuration.h"
#include "Platform/Foundation/FirstPaint.h"
#include "Platform/Network/HttpModule.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QPointer>
#include <QRandomGenerator>
#include <QUrlQuery>

namespace Platform {

namespace {

const QLoggingCategory &pushLog()
{
    static const QByteArray name = configuration().pushLogCategory;
    static const QLoggingCategory category(name.constData());
    return category;
}

} // namespace

PushChannel::PushChannel(QObject *parent)
    : QObject(parent)
{
    retry.setSingleShot(true);
    connect(&retry, &QTimer::timeout, this, &PushChannel::open);
}

PushChannel::~PushChannel()
{
    stop();
}

void PushChannel::start(const QUrl &newOrigin, const QString &newToken)
{
    stop();
    origin = newOrigin;
    token = newToken;
    running = true;
    // The channel is opened once the program's window has painted; a stop before then leaves it closed.
    FirstPaint::whenPainted([self = QPointer<PushChannel>(this)] {
        if (self)
            self->open();
    });
}

void PushChannel::stop()
{
    running = false;
    live = false;
    retry.stop();
    call.reset();
    buffer.clear();
}

QByteArray PushChannel::generateToken()
{
    QByteArray bytes(32, Qt::Uninitialized);
    QRandomGenerator::system()->generate(reinterpret_cast<quint32 *>(bytes.data()),
                                         reinterpret_cast<quint32 *>(bytes.data() + bytes.size()));
    return bytes;
}

QString PushChannel::tokenText(const QByteArray &token)
{
    return QString::fromLatin1(token.toHex());
}

void PushChannel::open()
{
    if (!running)
        return;
    QUrl url = origin;
    url.setPath(QStringLiteral("/_push/subscribe"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("token"), token);
    url.setQuery(query);
    if (!session) {
        Http::Factory *http = httpModule();
        if (!http) {
            qCWarning(pushLog) << "No push stream: the network module could not be loaded";
            return;
        }
        session = http->makeSession();
    }
    Http::Request request;
    request.url = url;
    request.headers = {{"Accept", "text/event-stream"}};
    request.alwaysNetwork = true;
    request.transferTimeoutMilliseconds = silenceLimit;
    buffer.clear();
    live = false;
    // The call is this channel's own: dropped with it, it says nothing more.
    Http::Events events;
    events.received = [this](const QByteArray &chunk) { readAvailable(chunk); };
    events.finished = [this](const Http::Reply &) { ended(); };
    call = session->send(request, std::move(events));
}

void PushChannel::readAvailable(const QByteArray &chunk)
{
    buffer += chunk;
    buffer.replace("\r\n", "\n");
    for (qsizetype end = buffer.indexOf("\n\n"); end >= 0; end = buffer.indexOf("\n\n")) {
        const QByteArray block = buffer.left(end);
        buffer.remove(0, end + 2);
        dispatch(block);
    }
    if (buffer.size() <= maxEventBytes)
        return;
    // A stream that never ends its event would hold ever more memory: it is dropped (after this callback of its
    // call has returned) and opened again after the usual pause.
    qCWarning(pushLog) << "A push event grew past" << maxEventBytes << "bytes: the stream is opened again";
    buffer.clear();
    QMetaObject::invokeMethod(
        this,
        [this, dropped = call.get()] {
            if (call.get() == dropped)
                ended();
        },
        Qt::QueuedConnection);
}

void PushChannel::dispatch(const QByteArray &block)
{
    QByteArray event = "message";
    QByteArray data;
    bool hasData = false;
    for (const QByteArray &line : block.split('\n')) {
        if (line.startsWith(':')) {
            if (line.mid(1).trimmed() == "connected" && !live) {
                live = true;
                emit connected();
            }
            continue;
        }
        const qsizetype colon = line.indexOf(':');
        const QByteArray field = colon < 0 ? line : line.left(colon);
        QByteArray value = colon < 0 ? QByteArray() : line.mid(colon + 1);
        if (value.startsWith(' '))
            value.remove(0, 1);
        if (field == "event") {
            event = value;
        } else if (field == "data") {
            if (hasData)
                data += '\n';
            data += value;
            hasData = true;
        }
    }
    if (!hasData)
        return;
    const QJsonDocument doc = QJsonDocument::fromJson(data);
    if (!doc.isObject()) {
        // The payload may carry call tokens: only the fact is logged.
        qCWarning(pushLog) << "A push that is not a JSON object was dropped";
        return;
    }
    emit pushReceived(QString::fromUtf8(event), doc.object().toVariantMap());
}

void PushChannel::ended()
{
    call.reset();
    live = false;
    if (running)
        retry.start(retryInterval);
}

} // namespace Platform
