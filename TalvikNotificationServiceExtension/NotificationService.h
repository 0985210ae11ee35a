#pragma once

#include <QJsonObject>
#include <QStringList>

#include <functional>
#include <optional>

// Prepares one push's content: a repeated new-post announcement with the identifier of a notice already shown
// loses its sound, so that it replaces the shown one silently. Everything else is handed back unchanged. The
// handler is called at most once per request, from the delivered-notices answer or when time runs out.
class NotificationService {
public:
    using ContentHandler = std::function<void(const QJsonObject &content)>;
    // Asks for the identifiers of the notices already shown; the answer may come later.
    using DeliveredQuery = std::function<void(std::function<void(const QStringList &identifiers)>)>;

    // `request`: {"identifier": text, "content": {"title", "body", "sound", "userInfo": {...}}}.
    void didReceive(const QJsonObject &request, ContentHandler withContentHandler, const DeliveredQuery &delivered);
    void serviceExtensionTimeWillExpire();

private:
    void complete();

    std::optional<ContentHandler> contentHandler;
    std::optional<QJsonObject> bestAttemptContent;
    // Bumped by each request, so that a late answer for an earlier one is ignored.
    quint64 generation = 0;
};
