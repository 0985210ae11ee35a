#pragma once

#include "Core/API/Coding/JSONCoding.h"
#include "Core/Model/Enum/PushSubject.h"
#include "Platform/Foundation/DateFormatEnvironment.h"

#include <QDateTime>
#include <QUrl>

#include <memory>
#include <optional>

class User;

// One entry of the notification centre, or one received push. Read from a list reply (API decoder), from the
// stored cache (plain decoder) or from a push's user info. `data` is free-form and keeps its member names exactly
// as the backend wrote them, whichever form it came in, so the derived values find their keys.
struct Notification {
    struct Media {
        qint64 id = 0;
        QString type;
        QString key;
        static Media decode(const Decoder &decoder);
    };
    struct Post {
        qint64 id = 0;
        std::shared_ptr<User> author;
        std::optional<Media> media;
        static Post decode(const Decoder &decoder);
    };
    struct Comment {
        qint64 id = 0;
        std::shared_ptr<User> author;
        static Comment decode(const Decoder &decoder);
    };

    qint64 id = -1;
    std::optional<QString> tag;
    bool isOpened = false;
    QString subject;
    QString text;
    QDateTime created = Platform::DateFormatEnvironment::now();
    std::optional<JSONObject> data;
    std::optional<QUrl> uri;

    static Notification decode(const Decoder &decoder);
    void encode(Encoder &encoder) const;
    // Never fails: each missing or mistyped key falls back.
    static Notification fromPushPayload(const QVariantMap &payload);

    std::optional<PushSubject::Notify> notifySubject() const;
    std::optional<PushSubject> pushSubject() const;
    std::optional<Post> post() const;
    std::optional<Comment> comment() const;
    std::optional<QList<std::shared_ptr<User>>> users() const;
    std::shared_ptr<User> user() const;
    std::optional<QString> localizedText() const;

    // The notifications whose subject is one of the whitelisted notify kinds, in the order given.
    static QList<Notification> filter(const QList<Notification> &notifications,
                                      const QList<PushSubject::Notify> &whitelist);

    friend bool operator==(const Notification &a, const Notification &b) { return a.id == b.id; }
};
