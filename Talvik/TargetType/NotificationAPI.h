/*
 * Describes requests as value objects for notification actions and lists, the contents of a push,
 * and a push receipt. Static factories choose the case and fill the fields it uses; since the
 * constructors are private, outside code has to start from a factory. The path, parameters and
 * context overrides then express the object as a request. The first two families build on
 * TessalyAPI, while the receipt derives straight from APITargetType and supplies its own base URL.
 * Each family has a consumer class whose virtual accessor yields its provider.
 */
#pragma once

#include "Core/API/Provider/APIProvider.h"
#include "Core/API/Provider/BasicAPIProvider.h"
#include "Core/API/TargetType/APITargetType.h"

#include <QDateTime>

#include <optional>

// The in-app notification centre on the main backend.
class NotificationAPI : public TessalyAPI {
public:
    enum class Case { dismissed, list, opened, setPreference, dismissAll, preferences };

    static NotificationAPI dismissed(qint64 notifyID) { return withID(Case::dismissed, notifyID); }
    static NotificationAPI list(std::optional<QDateTime> before)
    {
        NotificationAPI api(Case::list);
        api.before = std::move(before);
        return api;
    }
    static NotificationAPI opened(qint64 notifyID) { return withID(Case::opened, notifyID); }
    static NotificationAPI setPreference(QString key, bool value)
    {
        NotificationAPI api(Case::setPreference);
        api.key = std::move(key);
        api.flag = value;
        return api;
    }
    static NotificationAPI dismissAll() { return NotificationAPI(Case::dismissAll); }
    static NotificationAPI preferences() { return NotificationAPI(Case::preferences); }

    Case value() const { return kind; }
    QString path() const override;
    // Built at each call: the timestamps are the moment of sending.
    Platform::Parameters parameters() const override;
    APIContextPointer context() const override;
    // Any case not named here counts as a write, so a new case that merely reads has to be added
    // to this test.
    bool onlyReads() const override { return kind == Case::list || kind == Case::preferences; }

    // Every list page asks for this many.
    static constexpr int pageLimit = 100;

private:
    explicit NotificationAPI(Case kind)
        : kind(kind)
    {
    }
    // Shared by the factories that concern a single notification: opened(42) gives kind opened and
    // notifyID 42. The other factories leave the id at 0, which there means unused.
    static NotificationAPI withID(Case kind, qint64 id)
    {
        NotificationAPI api(kind);
        api.notifyID = id;
        return api;
    }
    Case kind;
    qint64 notifyID = 0;
    std::optional<QDateTime> before;
    // Both are filled by setPreference alone; in the other cases they keep their defaults and
    // carry no meaning.
    QString key;
    bool flag = false;
};

class NotificationAPIConsumer {
public:
    virtual ~NotificationAPIConsumer() = default;
    // Virtual but not pure, so a subclass may supply another provider. Because a reference is
    // returned, that provider has to outlive its callers' use of it.
    virtual const APIProvider<NotificationAPI> &notificationApiProvider() const;
};

// Fetches the full contents of a push that arrived without them.
class PushAPI : public TessalyAPI {
public:
    static PushAPI item(std::optional<QString> tag) { return PushAPI(std::move(tag)); }

    const std::optional<QString> &tag() const { return tagValue; }
    QString path() const override { return QStringLiteral("/push/item"); }
    bool onlyReads() const override { return true; }
    Platform::Parameters parameters() const override;
    APIContextPointer context() const override;

private:
    explicit PushAPI(std::optional<QString> tag)
        : tagValue(std::move(tag))
    {
    }
    std::optional<QString> tagValue;
};

class PushAPIConsumer {
public:
    virtual ~PushAPIConsumer() = default;
    virtual const APIProvider<PushAPI> &pushApiProvider() const;
};

// The receipt of a push, reported to the metrics backend without a session.
class QuabbitAPI : public APITargetType {
public:
    static QuabbitAPI pushEvent(QString tag) { return QuabbitAPI(std::move(tag)); }

    const QString &tag() const { return tagValue; }
    QUrl baseURL() const override;
    QString path() const override { return QStringLiteral("/push_event"); }
    Platform::Parameters parameters() const override;

private:
    explicit QuabbitAPI(QString tag)
        : tagValue(std::move(tag))
    {
    }
    QString tagValue;
};

class QuabbitAPIConsumer {
public:
    virtual ~QuabbitAPIConsumer() = default;
    virtual const BasicAPIProvider<QuabbitAPI> &quabbitApiProvider() const;
};
