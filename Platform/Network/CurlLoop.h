#pragma once

#include <curl/curl.h>

#include <pthread.h>

#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace Platform {

// A thread of its own that drives the transfers of one curl multi handle: work posted to it runs there, between the
// rounds in which curl moves every transfer on. A request then goes onto the wire from the thread that wakes for it,
// and its answer is read there, with no other thread in between. Header-only, so that each module that speaks HTTP
// through curl carries it without a library of its own.
class CurlLoop {
public:
    struct Hooks {
        // Before the thread starts: the multi handle's settings.
        std::function<void(CURLM *)> configure;
        // A transfer has ended.
        std::function<void(CURL *, CURLcode)> done;
        // After each round: at most how long the thread may sleep before the next (time limits of the owner's own).
        std::function<std::chrono::milliseconds()> afterRound;
        // As the thread stops, before the multi handle goes: whatever is still under way is cut.
        std::function<void()> stopping;
    };

    CurlLoop(const char *threadName, Hooks hooks)
        : multiHandle(curl_multi_init())
        , hooks(std::move(hooks))
        , name(threadName)
    {
        if (this->hooks.configure)
            this->hooks.configure(multiHandle);
        thread = std::thread([this] { loop(); });
    }

    ~CurlLoop()
    {
        {
            std::lock_guard guard(lock);
            stopRequested = true;
        }
        curl_multi_wakeup(multiHandle);
        thread.join();
    }

    CurlLoop(const CurlLoop &) = delete;
    CurlLoop &operator=(const CurlLoop &) = delete;

    // For the loop's thread only, as are the easy handles added to it.
    CURLM *multi() const { return multiHandle; }

    // Runs on the loop's thread, after everything posted before it.
    void post(std::function<void()> work)
    {
        {
            std::lock_guard guard(lock);
            inbox.push_back(std::move(work));
        }
        curl_multi_wakeup(multiHandle);
    }

private:
    void loop()
    {
        pthread_setname_np(pthread_self(), name);
        while (true) {
            std::deque<std::function<void()>> work;
            {
                std::lock_guard guard(lock);
                if (stopRequested)
                    break;
                work.swap(inbox);
            }
            for (auto &each : work)
                each();
            int running = 0;
            curl_multi_perform(multiHandle, &running);
            int left = 0;
            while (CURLMsg *message = curl_multi_info_read(multiHandle, &left))
                if (message->msg == CURLMSG_DONE && hooks.done)
                    hooks.done(message->easy_handle, message->data.result);
            const std::chrono::milliseconds sleep =
                hooks.afterRound ? hooks.afterRound() : std::chrono::milliseconds(1000);
            {
                std::lock_guard guard(lock);
                if (!inbox.empty() || stopRequested || sleep.count() <= 0)
                    continue;
            }
            curl_multi_poll(multiHandle, nullptr, 0, int(sleep.count()), nullptr);
        }
        if (hooks.stopping)
            hooks.stopping();
        curl_multi_cleanup(multiHandle);
    }

    CURLM *const multiHandle;
    const Hooks hooks;
    const char *const name;
    std::mutex lock;
    std::deque<std::function<void()>> inbox;
    bool stopRequested = false;
    std::thread thread;
};

} // namespace Platform
