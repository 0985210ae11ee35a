#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace Platform {
class Keychain;
}
class User;

// The few values that survive every restart and that both programs read: the session token, the games session,
// the device identifier and some profile values, each one keychain item under "net.lorvane.talvik:" and its key.
// Every read and write goes to the keychain, unless the process keeps its items (see keepItemsInMemory).
class Keychain {
public:
    // The app is the only program that writes these items; the others only read them. The app's process keeps what
    // it read and wrote from then on, so that each item costs one round trip to the Secret Service per run, not one
    // per request. Reads that fail for any reason but a missing item are not kept.
    static void keepItemsInMemory(bool keep = true);

    // A value the previous client left in the keychain, read once per process, with the deletion of its item.
    struct Migration {
        std::optional<QString> value;
        std::function<void()> unset;

        static const Migration &session();
        static const Migration &identifier();

        // Reads the entry of the item's archive; nothing else of the item is accepted.
        static Migration read(const QString &account, const QString &service, const QString &entry);

        // Where the previous client's items live, by service; replaced in tests, after which the items are read
        // again from the new ones.
        using LegacyKeychain = std::function<std::shared_ptr<Platform::Keychain>(const QString &service)>;
        static void setLegacyKeychain(LegacyKeychain keychain);
    };

    // A value of none deletes the item. True when the item was stored (or, for none, deleted).
    static bool set(const std::optional<QString> &value, const std::optional<QString> &key);
    static bool setSecure(const std::optional<QString> &value, const std::optional<QString> &key)
    {
        return set(value, key);
    }
    static std::optional<QString> get(const std::optional<QString> &key);
    static std::optional<QString> getSecure(const std::optional<QString> &key) { return get(key); }
    // True only when an item was deleted.
    static bool unset(const std::optional<QString> &key);
    // Deletes every item of the keychain, the device identifier included. Logout uses clear().
    static bool unsetAll();
    // Deletes the account's values; the device identifier and the user id stay.
    static void clear();

    // None while the stored session is one a logout ended (see setSession).
    static std::optional<QString> session();
    // False when the keychain did not keep it. A value of none ends the session: when the keychain does not remove
    // it, the session is recorded as ended outside the keychain, and every program reads no session from then on,
    // until finishLogout removes it or a new session is stored.
    static bool setSession(const std::optional<QString> &value);
    // Removes the account's items (as clear does) when a logout's removal of the session did not take; the app calls
    // this at each start. True when no ended session is left in the keychain.
    static bool finishLogout();
    // Whether a non-empty session is stored. Where this program keeps its items in memory it answers from what the
    // last read or write of the session left in the defaults, so that a start need not wait for the keychain; the
    // next read of the session corrects it.
    static bool hasSession();
    static std::optional<QString> pimbrelSession();
    static void setPimbrelSession(const std::optional<QString> &value);
    static std::optional<QString> mediaKey();
    static void setMediaKey(const std::optional<QString> &value);
    static std::optional<QString> firstName();
    static void setFirstName(const std::optional<QString> &value);
    static std::optional<QString> videochatMode();
    static void setVideochatMode(const std::optional<QString> &value);

    // The installation's identity: made on first read (the previous client's identifier when there is one, else a
    // new UUID) and kept from then on.
    static std::optional<QString> identifier();

    // Writing none changes nothing; writing a number stores it and posts userUpdate with that contact.
    static std::optional<qint64> userID();
    static void setUserID(const std::optional<qint64> &value);
    static std::shared_ptr<User> user();
    static void setUser(const std::shared_ptr<User> &user);

    // Runs `work` (calls of this keychain) off the main thread, one piece after another in the order given, then
    // `then` with its outcome on the main thread. The keyring may take long to answer (it may ask to be unlocked
    // first): the window goes on meanwhile, and the screen shows that it waits.
    template <typename Outcome>
    static void async(std::function<Outcome()> work, std::function<void(Outcome)> then)
    {
        auto outcome = std::make_shared<std::optional<Outcome>>();
        runAsync([work = std::move(work), outcome] { *outcome = work(); },
                 [then = std::move(then), outcome] { then(std::move(**outcome)); });
    }

    // Returns once the work handed to `async` so far has run, its outcomes still to be told on the main thread. A
    // quit waits here: the keyring may still be keeping a login whose link the backend has used up.
    static void waitForPendingWork();

private:
    static void runAsync(std::function<void()> work, std::function<void()> then);
};
