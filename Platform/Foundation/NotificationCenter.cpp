#include "Platform/Foundation/NotificationCenter.h"

#include <algorithm>
#include <condition_variable>
#include <thread>

namespace Platform {

class NotificationCenter::Token {
public:
    Token(NotificationName name, Observer block)
        : name(std::move(name))
        , block(std::move(block))
    {
    }

    const NotificationName name;

    void invoke(const Notification &notification)
    {
        {
            std::lock_guard guard(lock);
            if (removed)
                return;
            runners.push_back(std::this_thread::get_id());
        }
        // The block is only released once no thread runs it, so it can be called without the lock.
        if (block)
            block(notification);
        Observer released;
        {
            std::lock_guard guard(lock);
            runners.erase(std::find(runners.begin(), runners.end(), std::this_thread::get_id()));
            if (removed && runners.empty())
                released = std::move(block);
        }
        finished.notify_all();
    }

    void remove()
    {
        Observer released;
        {
            std::unique_lock guard(lock);
            removed = true;
            // An observer that removes itself cannot wait for itself; any other thread running it is waited for, so
            // that what the block captures is not in use once removal returns.
            const auto self = std::this_thread::get_id();
            finished.wait(guard, [&] {
                return std::all_of(runners.begin(), runners.end(), [&](std::thread::id id) { return id == self; });
            });
            if (runners.empty())
                released = std::move(block);
        }
    }

private:
    std::mutex lock;
    std::condition_variable finished;
    Observer block;
    bool removed = false;
    std::vector<std::thread::id> runners;
};

NotificationCenter &NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

NotificationCenter::NotificationCenter() = default;
NotificationCenter::~NotificationCenter() = default;

NotificationCenter::ObserverToken NotificationCenter::addObserver(const NotificationName &name, Observer block)
{
    auto token = std::make_shared<Token>(name, std::move(block));
    std::lock_guard guard(lock);
    observers.push_back(token);
    return token;
}

void NotificationCenter::removeObserver(const ObserverToken &token)
{
    if (!token)
        return;
    {
        std::lock_guard guard(lock);
        observers.erase(std::remove(observers.begin(), observers.end(), token), observers.end());
    }
    token->remove();
}

void NotificationCenter::post(const NotificationName &name, std::any object, QVariantMap userInfo)
{
    std::vector<ObserverToken> matching;
    {
        std::lock_guard guard(lock);
        for (const auto &token : observers) {
            if (token->name == name)
                matching.push_back(token);
        }
    }
    // Observers run without the centre's lock, so that they can post, add and remove observers themselves.
    const Notification notification{name, std::move(object), std::move(userInfo)};
    for (const auto &token : matching)
        token->invoke(notification);
}

} // namespace Platform
