#pragma once

#include <QtGlobal>

#include <functional>
#include <map>
#include <memory>
#include <typeindex>

// What belongs to the logged-in person and is kept in memory only (the recent posts, the notifications, the games,
// the pushes already handled...): each kind is made on first use and goes with the account that owns the storage.
// The stores keep their own functions and read their state from here. While nobody is logged in the logged-out
// app's storage stands in; it goes when the next account's storage is made. Main thread only.
class AccountStorage {
public:
    // Made with an account: from then on it is the current storage, until it goes.
    AccountStorage();
    ~AccountStorage();
    AccountStorage(const AccountStorage &) = delete;
    AccountStorage &operator=(const AccountStorage &) = delete;

    // The current storage's state of kind `T`, made on first use.
    template <typename T>
    static T &current()
    {
        return installed().slot<T>();
    }

    // Forgets what the logged-out app has kept: at the end of a logout, when what was kept while it ran went out with
    // the session it has ended.
    static void resetLoggedOut();

    // How the app makes the account of a stored session that nobody has asked for yet, so that state kept before
    // the first use of the account is already the account's. The share program has no accounts and sets none.
    static void setAccountMaker(std::function<void()> make);

private:
    template <typename T>
    T &slot()
    {
        auto found = kinds.find(std::type_index(typeid(T)));
        if (found == kinds.end())
            found = kinds.emplace(std::type_index(typeid(T)), std::make_shared<T>()).first;
        return *static_cast<T *>(found->second.get());
    }

    static AccountStorage &installed();

    std::map<std::type_index, std::shared_ptr<void>> kinds;
};
