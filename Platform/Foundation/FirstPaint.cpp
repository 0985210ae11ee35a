#include "Platform/Foundation/FirstPaint.h"

#include "Platform/Foundation/Dispatch.h"

#include <mutex>
#include <vector>

namespace Platform::FirstPaint {

namespace {

std::mutex lock;
bool held = false;
std::vector<std::function<void()>> waiting;

std::vector<std::function<void()>> open()
{
    std::lock_guard guard(lock);
    held = false;
    return std::exchange(waiting, {});
}

} // namespace

void hold()
{
    std::lock_guard guard(lock);
    held = true;
}

void release()
{
    std::vector<std::function<void()>> work = open();
    if (work.empty())
        return;
    MainDispatch::run([work = std::move(work)] {
        for (const auto &each : work)
            each();
    });
}

void drop()
{
    open();
}

bool isHeld()
{
    std::lock_guard guard(lock);
    return held;
}

void whenPainted(std::function<void()> work)
{
    {
        std::lock_guard guard(lock);
        if (held) {
            waiting.push_back(std::move(work));
            return;
        }
    }
    work();
}

} // namespace Platform::FirstPaint
