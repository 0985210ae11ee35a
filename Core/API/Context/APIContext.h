#pragma once

#include <QString>

#include <memory>

// The token source of a call: its token goes out in the "x-auth-session" header.
class APIContext {
public:
    virtual ~APIContext() = default;
    virtual QString token() const = 0;
};

// A call's context, or none (null).
using APIContextPointer = std::shared_ptr<const APIContext>;
