/*
 * Keeps one push pending at a time: didReceive() stores its handler and content, then asks which
 * notices are shown, and whichever comes first, the answer or the time limit, hands the content
 * over through complete().
 */
#include "TalvikNotificationServiceExtension/NotificationService.h"

#include <QJsonValue>

void NotificationService::didReceive(const QJsonObject &request, ContentHandler withContentHandler,
                                     const DeliveredQuery &delivered)
{
    const quint64 current = ++generation;
    contentHandler = std::move(withContentHandler);
    const QJsonValue content = request.value(QStringLiteral("content"));
    // Content that is not a JSON object leaves this empty, and then neither the answer nor the
    // time limit calls the handler.
    bestAttemptContent = content.isObject() ? std::optional(content.toObject()) : std::nullopt;
    const QString identifier = request.value(QStringLiteral("identifier")).toString();
    delivered([this, current, identifier](const QStringList &identifiers) {
        if (current != generation || !bestAttemptContent)
            return;
        const QJsonValue subject =
            bestAttemptContent->value(QStringLiteral("userInfo")).toObject().value(QStringLiteral("subject"));
        for (const QString &shown : identifiers) {
            if (subject.toString() == QLatin1String("notify__feed_post_added") && subject.isString()
                && shown == identifier) {
                bestAttemptContent->insert(QStringLiteral("sound"), QJsonValue::Null);
                break;
            }
        }
        complete();
    });
}

void NotificationService::serviceExtensionTimeWillExpire()
{
    if (contentHandler && bestAttemptContent)
        complete();
}

void NotificationService::complete()
{
    // The handler goes with its first call: the time limit after the answer calls nothing.
    if (!contentHandler || !bestAttemptContent)
        return;
    // The handler is taken out before it is called, so a call back into this object finds none
    // pending; reset() is needed because a moved-from optional still counts as holding a value.
    const ContentHandler handler = std::move(*contentHandler);
    contentHandler.reset();
    handler(*bestAttemptContent);
}
