#pragma once

#include "Core/API/TargetType/UserAPI.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/App/Link/URLHandleable.h"
#include "Talvik/Notifications/Notification.h"
#include "Talvik/PostDetail/PostDetailData.h"
#include "Talvik/TargetType/NotificationAPI.h"
#include "Talvik/TargetType/TrackAPI.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

// The account pushes are routed for, followed from one account to the next for the receiver's life: what a push
// reloads or opens is that account's, and with none (between accounts) nothing is.
class PushAccountFollowing {
public:
    virtual ~PushAccountFollowing() = default;

protected:
    AccountRef routedAccount();

private:
    // Set up once, with the first push: the receiver starts following accounts then.
    std::unique_ptr<QObject> follower;
    AccountRef followed;
};

// Push subjects: report the opening, then hand the event to the feature that owns it.
class PushSubjectHandleable : public virtual NotificationAPIConsumer,
                              public virtual UserAPIConsumer,
                              public virtual PushAccountFollowing {
public:
    virtual ~PushSubjectHandleable() = default;
    virtual void handle(const Notification &push, PushSubject withSubject);
};

// Notify kinds: open the post, the contact or the link the notice points at, asking first while the app is in use,
// and drop a new-post notice that repeats one received moments before.
class PushSubjectNotifyHandleable : public virtual NotificationAPIConsumer,
                                    public virtual TrackAPIConsumer,
                                    public virtual UserAPIConsumer,
                                    public virtual URLHandleable,
                                    public virtual PushAccountFollowing {
public:
    virtual ~PushSubjectNotifyHandleable() = default;
    virtual void handle(const std::optional<Notification> &notification, PushSubject::Notify withSubject);

    // Only the app's own links and the maker's universal-link hosts go to the link router.
    static bool isKnownLink(const QUrl &url);

protected:
    // Set while the receipt routes a notice the person opened: it opens at once, never taken for a repeat.
    bool openedByPerson = false;

    virtual bool isApplicationActive() const;
    // The in-app alert: title (none allowed), message, "View" and "Close".
    virtual void presentAlert(const std::optional<QString> &title, const QString &message,
                              std::function<void()> onView);
    // The post, or the contact's page, the notice is about.
    virtual void openPost(const PostDetailData &data);
    virtual void openContactPage(qint64 contactID);
    virtual void openLink(const QUrl &url);

private:
    void openContact(const Notification &notification, qint64 contactID, PushSubject::Notify withSubject,
                     bool byPerson);
    void open(const Notification &notification, const std::optional<QString> &title, std::function<void()> action,
              bool byPerson);
};
