#pragma once

#include "Core/Queue/Queueable.h"

#include <memory>
#include <vector>

// Runs a chain of steps one after another, each on its own queue type: a step starts only after the previous
// step's block has returned. Once started, the pending step keeps the process alive until the chain is empty.
//     QueuedProcess::first<ImageQueue>([] { decode(); })->then<MainQueue>([] { show(); })->execute();
class QueuedProcess : public std::enable_shared_from_this<QueuedProcess> {
    struct Passkey { };

public:
    // A queue type as a value: its async operation.
    struct Queue {
        void (*async)(QueueBlock) = nullptr;

        template <QueueableType Q>
        static Queue of()
        {
            return Queue{&Q::async};
        }
    };

    struct Process {
        Queue queue;
        QueueBlock closure;
    };

    // The steps not yet started, in order. Not guarded: only the builder and then the running step touch it.
    std::vector<Process> processes;

    explicit QueuedProcess(Passkey) { }
    static std::shared_ptr<QueuedProcess> make() { return std::make_shared<QueuedProcess>(Passkey{}); }

    template <QueueableType Q>
    static std::shared_ptr<QueuedProcess> first(QueueBlock closure)
    {
        return make()->then<Q>(std::move(closure));
    }

    template <QueueableType Q>
    std::shared_ptr<QueuedProcess> then(QueueBlock closure)
    {
        processes.push_back(Process{Queue::of<Q>(), std::move(closure)});
        return shared_from_this();
    }

    void execute();
};
