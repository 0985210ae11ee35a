/*
 * Passes call requests to the call system, naming each call by its UUID. The manager's list serves
 * to look calls up and to end them all; no request here edits it. Outcomes come back through
 * completions, where an error text means refusal.
 */
#include "Talvik/Videochat/Call.h"

#include "Core/Log/Log.h"
#include "Platform/Calls/CallSystem.h"

Call::Manager::Manager(Platform::CallSystem &system)
    : system(system)
{
}

void Call::Manager::start(const Call &call, Completion completion)
{
    system.requestStart(call.uuid, call.handle, std::move(completion));
}

void Call::Manager::end(const Call &call, Completion completion)
{
    system.requestEnd(call.uuid, std::move(completion));
}

void Call::Manager::end(const QUuid &callWithUUID, Completion completion)
{
    const auto found =
        std::find_if(calls.cbegin(), calls.cend(), [&](const Call &call) { return call.uuid == callWithUUID; });
    if (found == calls.cend())
        return;
    // A copy: the end changes the list while it runs.
    const Call call = *found;
    // The wrapper logs a refusal before passing it on, so it is recorded even when the caller gave
    // no completion.
    end(call, [completion = std::move(completion)](std::optional<QString> error) {
        if (error)
            Log::error(QStringLiteral("end(callWithUUID:completion:) ") + *error);
        if (completion)
            completion(error);
    });
}

void Call::Manager::setMuted(const QUuid &callWithUUID, bool muted, Completion completion)
{
    system.requestSetMuted(callWithUUID, muted, std::move(completion));
}

void Call::Manager::endAll()
{
    // The loop runs over a copy because ending a call can change the list.
    const QList<Call> listed = calls;
    for (const Call &call : listed)
        end(call, [](std::optional<QString> error) {
            if (error)
                Log::error(QStringLiteral("endAll() ") + *error);
        });
}
