#pragma once

#include "Core/API/Context/APIContext.h"

#include <functional>
#include <memory>

// The logged-in relative's session.
class APIUserContext : public APIContext {
public:
    // Read anew at every call: the stored session token when there is a non-empty one, otherwise none.
    static std::shared_ptr<const APIUserContext> current();
    // Calls `then` with current() on the main thread, once the program has read the session ahead where it did not
    // know it yet, off the main thread (see Platform::RequestPreparation): the keyring may take long to answer. Where
    // the session is known, `then` runs at once.
    static void read(std::function<void(std::shared_ptr<const APIUserContext>)> then);
    // Whether someone is logged in: a session token is stored and is not empty. The one test of this everywhere;
    // it need not read the token itself (see Keychain::hasSession).
    static bool hasSession();

    QString token() const override { return sessionToken; }

private:
    explicit APIUserContext(QString token)
        : sessionToken(std::move(token))
    {
    }
    QString sessionToken;
};
