#include "Platform/Push/PushChannel.h"

#include "Platform/Foundation/FirstPaint.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QUrlQuery>

namespace Platform {

namespace {
Q_LOGGING_CATEGORY(pushLog, "talvik.push")
}

PushChannel::PushChannel(QObject *parent)
    : QObject(parent)
    , network(new QNetworkAccessManager(this))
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
    if (reply) {
        QNetworkReply *old = reply;
        reply = nullptr;
        old->disconnect(this);
        old->abort();
        old->deleteLater();
    }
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
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "text/event-stream");
    request.setTransferTimeout(0);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    buffer.clear();
    live = false;
    reply = network->get(request);
    connect(reply, &QNetworkReply::readyRead, this, &PushChannel::readAvailable);
    connect(reply, &QNetworkReply::finished, this, &PushChannel::ended);
}

void PushChannel::readAvailable()
{
    if (!reply)
        return;
    buffer += reply->readAll();
    buffer.replace("\r\n", "\n");
    for (qsizetype end = buffer.indexOf("\n\n"); end >= 0; end = buffer.indexOf("\n\n")) {
        const QByteArray block = buffer.left(end);
        buffer.remove(0, end + 2);
        dispatch(block);
    }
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
    QNetworkReply *finished = qobject_cast<QNetworkReply *>(sender());
    if (finished)
        finished->deleteLater();
    if (finished != reply)
        return;
    reply = nullptr;
    live = false;
    if (running)
        retry.start(retryInterval);
}

} // namespace Platform
