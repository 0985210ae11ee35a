#include "Core/Store/AccountStorage.h"

namespace {

struct Installed {
    AccountStorage *account = nullptr;
    std::unique_ptr<AccountStorage> loggedOut;
    std::function<void()> makeAccount;
};

// Never destroyed: at exit nothing is torn down in an order the stores would notice.
Installed &installation()
{
    static Installed *const instance = new Installed;
    return *instance;
}

bool makingLoggedOut = false;

} // namespace

AccountStorage::AccountStorage()
{
    if (makingLoggedOut)
        return;
    Installed &i = installation();
    i.account = this;
    // What was kept while logged out is no business of this account.
    i.loggedOut.reset();
}

AccountStorage::~AccountStorage()
{
    Installed &i = installation();
    if (i.account == this)
        i.account = nullptr;
}

void AccountStorage::resetLoggedOut()
{
    installation().loggedOut.reset();
}

void AccountStorage::setAccountMaker(std::function<void()> make)
{
    installation().makeAccount = std::move(make);
}

AccountStorage &AccountStorage::installed()
{
    Installed &i = installation();
    if (!i.account && i.makeAccount)
        i.makeAccount();
    if (i.account)
        return *i.account;
    if (!i.loggedOut) {
        makingLoggedOut = true;
        i.loggedOut = std::make_unique<AccountStorage>();
        makingLoggedOut = false;
    }
    return *i.loggedOut;
}
