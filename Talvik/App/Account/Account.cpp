#include "Talvik/App/Account/Account.h"

#include "Core/API/Context/APIEnvironment.h"
#include "Core/API/Provider/RequestScope.h"
#include "Core/Module/Notification/Notifiable.h"
#include "Core/Module/Notification/NotificationName.h"
#include "Core/Queue/MainQueue.h"
#include "Core/Store/AccountStorage.h"
#include "Talvik/Contacts/ContactsLoader.h"
#include "Talvik/Contacts/ProfileModel.h"
#include "Talvik/Feed/PostListLoader.h"
#include "Talvik/Notifications/NotificationListLoader.h"
#include "Talvik/Tidewell/TidewellLoader.h"
#include "Talvik/Usage/UsageLoader.h"

#include <QPointer>

#include <utility>
#include <vector>

namespace {

struct Observer {
    QPointer<QObject> context;
    std::function<void(Account &)> attach;
};

struct State {
    std::unique_ptr<Account> live;
    // From the start of a logout to its end the session is still stored, but it is no account any more.
    bool loggingOut = false;
    std::vector<Observer> observers;
    std::vector<std::function<void()>> afterLogout;
};

// The logged-out app's requests: they go with its storage when the next account is made or a logout ends.
struct LoggedOutRequests {
    RequestScope scope;
};

// Never destroyed: at exit nothing is cancelled or told any more, whatever order the request layer goes in.
State &state()
{
    static State *const instance = new State;
    return *instance;
}

} // namespace

// The end of a logout lets the next account be made, and the stores make the account of a stored session on first use.
void Account::install()
{
    struct LogoutObserver : Notifiable {
        LogoutObserver()
        {
            registerFor(NotificationNameExt::logout(), [] {
                Account::end();
                // What was asked for and kept while the logout ran went out with the session it has ended.
                AccountStorage::resetLoggedOut();
                state().loggingOut = false;
                // After every other part of the app has taken in the logout.
                for (auto &work : std::exchange(state().afterLogout, {}))
                    MainQueue::async(std::move(work));
            });
        }
    };
    static const LogoutObserver observer;
    static const bool makesAccounts = [] {
        AccountStorage::setAccountMaker([] { Account::current(); });
        return true;
    }();
    Q_UNUSED(makesAccounts);
}

AccountRef::AccountRef(Account &account)
    : account(&account)
    , alive(account.lifetime.weak())
{
}

Account::Account()
    : storage(std::make_unique<AccountStorage>())
    , scope(std::make_unique<RequestScope>())
    , contactsLoader(std::make_unique<ContactsLoader>(*scope))
    , profileModel(std::make_unique<ProfileModel>(*scope))
    , feedLoader(std::make_unique<PostListLoader>(PostListLoader::Options{std::nullopt, true}))
    , notificationsLoader(std::make_unique<NotificationListLoader>())
    , usageLoader(std::make_unique<UsageLoader>())
    , grandmasLoader(std::make_unique<GrandmaListLoader>())
{
}

Account::~Account() = default;

Account *Account::current()
{
    install();
    State &s = state();
    // From the start of a logout the account is nobody's to use, though it lives on to the end of that turn.
    if (s.loggingOut)
        return nullptr;
    if (s.live || !APIEnvironment::hasSessionToken())
        return s.live.get();
    // What was asked for and kept while logged out is no business of this account: its storage, made first, ends
    // the logged-out app's.
    s.live.reset(new Account);
    std::erase_if(s.observers, [](const Observer &observer) { return !observer.context; });
    const std::vector<Observer> observers = s.observers;
    for (const Observer &observer : observers)
        if (observer.context && s.live)
            observer.attach(*s.live);
    return s.live.get();
}

RequestScope &Account::requests()
{
    if (Account *account = current())
        return *account->scope;
    return AccountStorage::current<LoggedOutRequests>().scope;
}

void Account::observe(QObject *context, std::function<void(Account &account)> attach)
{
    if (!context || !attach)
        return;
    // Made first, if it is to be: a new account attaches the observers it finds, and this one is not among them yet.
    Account *account = current();
    state().observers.push_back({context, attach});
    if (account)
        attach(*account);
}

std::weak_ptr<const void> Account::currentLifetime()
{
    if (Account *account = current())
        return account->lifetime.weak();
    return {};
}

void Account::afterLogout(std::function<void()> work)
{
    install();
    if (!work)
        return;
    if (state().loggingOut)
        state().afterLogout.push_back(std::move(work));
    else
        work();
}

void Account::end()
{
    // Taken out first: whatever its going sets off finds no account.
    const std::unique_ptr<Account> gone = std::move(state().live);
}

void Account::logoutStarted()
{
    install();
    state().loggingOut = true;
    // Nothing more goes out for the account, neither a request asked for now nor one asked for earlier that has not
    // gone out yet (it waits for the keyring, the main thread or a connection): either would carry the session the
    // logout ends.
    if (state().live)
        state().live->scope->close();
    // Right after this turn: a reply whose refusal of the session started the logout is still told to whoever asked,
    // as every other reply on its way is not.
    MainQueue::async([] { Account::end(); });
}
