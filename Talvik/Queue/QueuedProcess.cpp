/*
 * Each step's block calls execute again, which starts the next step.
 */
#include "Talvik/Queue/QueuedProcess.h"

void QueuedProcess::execute()
{
    if (processes.empty())
        return;
    // Removed before dispatch, since the block may run at once.
    Process step = std::move(processes.front());
    processes.erase(processes.begin());
    step.queue.async([self = shared_from_this(), closure = std::move(step.closure)] {
        if (closure)
            closure();
        self->execute();
    });
}
