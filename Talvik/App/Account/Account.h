#pragma once

#include "Platform/Foundation/Guarded.h"

#include <QObject>

#include <functional>
#include <memory>

class AccountStorage;
class ContactsLoader;
class GrandmaListLoader;
class NotificationListLoader;
class PostListLoader;
class ProfileModel;
class RequestScope;
class UsageLoader;
class Account;

// How a screen or loader opened for an account holds it, the way it holds its route input: it reads as none once
// that account has ended, and never as the next one.
class AccountRef {
public:
    AccountRef() = default;
    explicit AccountRef(Account &account);

    Account *get() const { return alive.expired() ? nullptr : account; }
    Account *operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    Account *account = nullptr;
    std::weak_ptr<const void> alive;
};

// The logged-in relative's account: made once a session is stored (at login, or at launch when one is), ended when
// logout starts. It owns the requests made for the account and the loaders and models of what belongs to it; when
// it goes, its requests are cancelled and nothing they bring reaches the store or a screen. A screen asks for what
// belongs to the account through it and never checks by itself whether a reply is still the account's.
class Account {
public:
    // The account of the stored session, made on first use; none while logged out and from a logout's start to its
    // end.
    static Account *current();
    // Follows logouts and lets the stores make the account of a stored session on first use; the app calls it at
    // start, and every use of the account calls it too.
    static void install();
    // The requests of the current account, or, while none is logged in, of the logged-out app: those end when the
    // next account is made.
    static RequestScope &requests();
    // Runs `attach` for the current account, if any, and for each account made later, while `context` lives: the
    // way a screen that outlives an account connects to what belongs to the next one.
    static void observe(QObject *context, std::function<void(Account &account)> attach);
    // Ends the current account: logout starts with it. The next use after the logout has ended makes a new one.
    static void end();
    // Logout has started: the account sends nothing more and ends right after this turn, and none is made until the
    // logout has ended.
    static void logoutStarted();
    // Runs `work` at once when no logout is under way, otherwise on the turn after the running logout has ended:
    // for a login that comes while a logout clears what the last account left.
    static void afterLogout(std::function<void()> work);
    // Work that runs only while the account logged in now lives (with none logged in, never): for what is not a
    // request of its own but belongs to it all the same, such as the contents a push brings.
    template <typename F>
    static auto guarded(F work)
    {
        return Platform::guarded(currentLifetime(), std::move(work));
    }

    // The requests of this account: they end with it.
    RequestScope &scopedRequests() { return *scope; }
    AccountRef ref() { return AccountRef(*this); }

    ContactsLoader &contacts() { return *contactsLoader; }
    ProfileModel &profile() { return *profileModel; }
    // The feed: the family's posts, its first page kept as the recent-post cache.
    PostListLoader &feed() { return *feedLoader; }
    NotificationListLoader &notifications() { return *notificationsLoader; }
    UsageLoader &usage() { return *usageLoader; }
    // The tablet users whose daily activity the relative follows.
    GrandmaListLoader &dailyActivity() { return *grandmasLoader; }

    ~Account();

private:
    friend class AccountRef;
    Account();
    static std::weak_ptr<const void> currentLifetime();

    // Declared first: they go last, after the loaders that send through the scope and keep state in the storage.
    std::unique_ptr<AccountStorage> storage;
    std::unique_ptr<RequestScope> scope;
    std::unique_ptr<ContactsLoader> contactsLoader;
    std::unique_ptr<ProfileModel> profileModel;
    std::unique_ptr<PostListLoader> feedLoader;
    std::unique_ptr<NotificationListLoader> notificationsLoader;
    std::unique_ptr<UsageLoader> usageLoader;
    std::unique_ptr<GrandmaListLoader> grandmasLoader;
    Platform::Lifetime lifetime;
};
