// talvik-notification-service: reads one request as two JSON lines on standard input (the request, then the
// array of identifiers of the notices already shown) and writes the content to show as one JSON line. Without an
// answer within the time limit (--time-limit-ms, default 25000) it writes the content as it stands; when there is
// no content to write it writes nothing. Exit status 0 in every case the content was written; a failed write is
// logged on standard error and ends with status 1. Input it can never read as a push (no request, a request that is
// not a JSON object, more than `inputLimit` bytes) ends at once the same way: nothing written, one line on standard
// error, status 1.
#include "TalvikNotificationServiceExtension/NotificationService.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <utility>

namespace {

Q_LOGGING_CATEGORY(serviceLog, "talvik.notificationservice")

// A push is a few kilobytes and the list of notices shown a few more: anything near this is not a request.
constexpr std::size_t inputLimit = 1024 * 1024;

QJsonDocument parse(const std::string &line, QJsonParseError *error = nullptr)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(line), error);
}

enum class LineRead { line, end, tooLong };

// Reads one line of standard input into `line`, taking no more than `room` bytes of it: input past the limit is
// left unread, so that it never fills the memory.
LineRead readLine(std::string &line, std::size_t &room)
{
    line.clear();
    for (;;) {
        const int c = std::getc(stdin);
        if (c == EOF)
            return line.empty() ? LineRead::end : LineRead::line;
        if (room == 0)
            return LineRead::tooLong;
        --room;
        if (c == '\n')
            return LineRead::line;
        line.push_back(char(c));
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // A reader that has gone away is a failed write to report, not a silent end.
    std::signal(SIGPIPE, SIG_IGN);
    int limit = 25000;
    const QStringList args = QCoreApplication::arguments();
    const qsizetype at = args.indexOf(QStringLiteral("--time-limit-ms"));
    if (at >= 0 && at + 1 < args.size())
        limit = args.at(at + 1).toInt();

    struct Driver {
        NotificationService service;
        std::function<void(const QStringList &)> answer;
        std::optional<QStringList> delivered;
        bool received = false;
        bool written = false;
    } d;
    const auto handler = [&d](const QJsonObject &content) {
        const QByteArray out = QJsonDocument(content).toJson(QJsonDocument::Compact) + '\n';
        // The app shows the push as it came when no content arrives; the service says why it sent none.
        const bool sent = std::fwrite(out.constData(), 1, size_t(out.size()), stdout) == size_t(out.size())
                          && std::fflush(stdout) == 0;
        if (!sent)
            qCWarning(serviceLog, "The content could not be written to standard output: %s", std::strerror(errno));
        d.written = sent;
        QCoreApplication::exit(sent ? 0 : 1);
    };
    // Input that can never be read as a push ends the service at once; the app then shows the push as it came.
    const auto reject = [&d](const QString &reason) {
        if (d.written)
            return;
        qCWarning(serviceLog, "No content to prepare: %s", qUtf8Printable(reason));
        QCoreApplication::exit(1);
    };
    const auto onRequest = [&d, handler, reject](const std::string &line) {
        d.received = true;
        if (QByteArray::fromStdString(line).trimmed().isEmpty())
            return reject(QStringLiteral("the request is empty"));
        QJsonParseError error;
        const QJsonDocument request = parse(line, &error);
        if (error.error != QJsonParseError::NoError)
            return reject(
                QStringLiteral("the request is not JSON (%1 at byte %2)").arg(error.errorString()).arg(error.offset));
        if (!request.isObject())
            return reject(QStringLiteral("the request is not a JSON object"));
        d.service.didReceive(request.object(), handler, [&d](std::function<void(const QStringList &)> reply) {
            if (d.delivered)
                reply(*d.delivered);
            else
                d.answer = std::move(reply);
        });
    };
    const auto onDelivered = [&d](const std::string &line) {
        QStringList identifiers;
        for (const QJsonValue &v : parse(line).array())
            identifiers << v.toString();
        d.delivered = identifiers;
        if (const auto reply = std::exchange(d.answer, nullptr))
            reply(identifiers);
    };
    // Without a request there is nothing to wait for.
    const auto onEnd = [&d, reject] {
        if (!d.received)
            reject(QStringLiteral("no request was given"));
    };
    const auto onTooLong = [reject] { reject(QStringLiteral("the input is longer than %1 bytes").arg(inputLimit)); };

    // Standard input is read on a thread of its own; each line is handed to the main thread.
    std::thread reader([&app, onRequest, onDelivered, onEnd, onTooLong] {
        std::string line;
        std::size_t room = inputLimit;
        for (int index = 0; index < 2; ++index) {
            const LineRead read = readLine(line, room);
            if (read == LineRead::tooLong) {
                QMetaObject::invokeMethod(&app, onTooLong, Qt::QueuedConnection);
                return;
            }
            if (read == LineRead::end)
                break;
            if (index == 0)
                QMetaObject::invokeMethod(
                    &app, [onRequest, line] { onRequest(line); }, Qt::QueuedConnection);
            else
                QMetaObject::invokeMethod(
                    &app, [onDelivered, line] { onDelivered(line); }, Qt::QueuedConnection);
        }
        QMetaObject::invokeMethod(&app, onEnd, Qt::QueuedConnection);
    });
    reader.detach();

    QTimer::singleShot(limit, &app, [&d] {
        d.service.serviceExtensionTimeWillExpire();
        if (!d.written)
            QCoreApplication::exit(1);
    });
    const int status = app.exec();
    std::fflush(stdout);
    std::_Exit(status);
}
