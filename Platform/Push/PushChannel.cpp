/*
 * Keeps a server-sent event stream open to the backend and turns its events into signals. start()
 * leads to open(), which sends one long-lived request; its chunks pass through the parser to
 * dispatch(), and its end arms the retry timer, which calls open() again. The running flag says
 * whether the channel is wanted, and live whether the current stream has been confirmed. stop()
 * clears both and drops the call, and receivers may call it from within a signal.
 */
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
    // QLoggingCategory keeps the pointer it is given and not a copy, so the name has to be static
    // too and be set up first.
    static const QLoggingCategory category(name.constData());
    return category;
}

} // namespace

PushChannel::PushChannel(QObject *parent)
    : QObject(parent)
{
    // One shot for each ended stream: ended() arms it again if the next one fails as well.
    retry.setSingleShot(true);
    connect(&retry, &QTimer::timeout, this, &PushChannel::open);
}

PushChannel::~PushChannel()
{
    stop();
}

void PushChannel::start(const QUrl &newOrigin, const QString &newToken)
{
    // Drops the old stream and any pending retry before the new origin and token are set, so
    // nothing of the former subscription is mixed in.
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
    parser.reset();
}

QByteArray PushChannel::generateToken()
{
    // The generator fills whole 32-bit words, here 8 of them, so the length must stay a multiple
    // of 4.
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
    // Guards the delayed callers: the first-paint callback may still arrive after stop().
    if (!running)
        return;
    QUrl url = origin;
    url.setPath(QStringLiteral("/_push/subscribe"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("token"), token);
    url.setQuery(query);
    // Made on the first opening and kept, so reopened streams share one session.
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
    // The broken stream may have left half an event behind, which must not be joined to the start
    // of this one. The limits are taken over here too, so a change to them counts from the next
    // opening.
    parser.reset();
    parser.maxEventBytes = maxEventBytes;
    live = false;
    // The call is this channel's own: dropped with it, it says nothing more.
    Http::Events events;
    events.received = [this](const QByteArray &chunk) { readAvailable(chunk); };
    events.finished = [this](const Http::Reply &) { ended(); };
    call = session->send(request, std::move(events));
}

void PushChannel::readAvailable(const QByteArray &chunk)
{
    // Marks the stream this piece belongs to. If a piece holds three events and the receiver of
    // the first calls stop(), call becomes null, differs from this pointer, and the other two are
    // not delivered.
    const Http::Call *const reading = call.get();
    for (const EventStreamParser::Item &item : parser.feed(chunk)) {
        // A receiver that stopped or restarted the channel ended this stream: the rest of the piece is not read.
        if (call.get() != reading)
            return;
        dispatch(item);
    }
}

void PushChannel::dispatch(const EventStreamParser::Item &item)
{
    using Kind = EventStreamParser::Item::Kind;
    if (item.kind == Kind::dropped) {
        qCWarning(pushLog) << "A push event grew past" << parser.maxEventBytes << "bytes and was dropped";
        return;
    }
    if (item.kind == Kind::comment) {
        // The parser keeps the space after the colon, so ": connected" arrives as " connected" and
        // needs trimming. The live flag limits the signal to once for each stream; a reopened one
        // emits it again.
        if (item.data.trimmed() == "connected" && !live) {
            live = true;
            emit connected();
        }
        return;
    }
    const QJsonDocument doc = QJsonDocument::fromJson(item.data);
    if (!doc.isObject()) {
        // The payload may carry call tokens: only the fact is logged.
        qCWarning(pushLog) << "A push that is not a JSON object was dropped";
        return;
    }
    emit pushReceived(QString::fromUtf8(item.type), doc.object().toVariantMap());
}

void PushChannel::ended()
{
    call.reset();
    live = false;
    // Reached whether the stream failed or ended normally; either way it is reopened after
    // retryInterval, 3 seconds by default.
    if (running)
        retry.start(retryInterval);
}

} // namespace Platform
