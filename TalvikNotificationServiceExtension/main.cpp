// talvik-notification-service: reads one request as two JSON lines on standard input (the request, then the
// array of identifiers of the notices already shown) and writes the content to show as one JSON line. Without an
// answer within the time limit (--time-limit-ms, default 25000) it writes the content as it stands; when there is
// no content to write it writes nothing. Exit status 0 in every case the content was written; a failed write is
// logged on standard error and ends with status 1.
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
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <utility>

namespace {

Q_LOGGING_CATEGORY(serviceLog, "talvik.notificationservice")

QJsonDocument parse(const std::string &line)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(line));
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
    const auto onRequest = [&d, handler](const std::string &line) {
        d.received = true;
        d.service.didReceive(parse(line).object(), handler, [&d](std::function<void(const QStringList &)> reply) {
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
    const auto onEnd = [&d] {
        if (!d.received)
            QCoreApplication::exit(1);
    };

    // Standard input is read on a thread of its own; each line is handed to the main thread.
    std::thread reader([&app, onRequest, onDelivered, onEnd] {
        std::string line;
        for (int index = 0; index < 2 && std::getline(std::cin, line); ++index) {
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
