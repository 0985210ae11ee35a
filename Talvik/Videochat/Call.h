#pragma once

#include <QList>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace Platform {
class CallSystem;
}

// One call as the call system knows it: its identity there and the handle it shows.
struct Call {
    QUuid uuid;
    QString handle;

    // The calls the call system knows, and the requests that start and end them. Its holder changes `calls`; the
    // requests never do.
    class Manager {
    public:
        using Completion = std::function<void(std::optional<QString> error)>;

        explicit Manager(Platform::CallSystem &system);

        QList<Call> calls;

        void add(const Call &call) { calls.append(call); }
        void start(const Call &call, Completion completion = {});
        void end(const Call &call, Completion completion = {});
        // The first listed call with the identity; nothing at all (no request, no completion) when none is listed.
        void end(const QUuid &callWithUUID, Completion completion = {});
        void setMuted(const QUuid &callWithUUID, bool muted, Completion completion = {});
        // A request per listed call, in list order; refusals are logged.
        void endAll();

        Platform::CallSystem &callSystem() { return system; }

    private:
        Platform::CallSystem &system;
    };
};
