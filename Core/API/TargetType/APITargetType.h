#pragma once

#include "Core/API/Context/APIContext.h"
#include "Platform/Network/TargetType.h"

// What every target of the system shares: POST, a "user-agent" header and form-encoded parameters.
class APITargetType : public Platform::TargetType {
public:
    // Field name to value; an invalid QVariant is an absent optional and is not sent.
    virtual Platform::Parameters parameters() const = 0;

    Platform::HTTPMethod method() const override { return Platform::HTTPMethod::post; }
    std::optional<Platform::HTTPHeaders> headers() const override;
    Platform::Task task() const override;

    // The lower-case name of the HTTP client that carries the requests, the module word of the user agent.
    static QString httpClientModule();
};

// A family of the main backend: its base URL, and the "x-auth-session" header with the token of its context.
class TessalyAPI : public APITargetType {
public:
    // The context whose token authenticates the call, or null for none (the header is then sent empty).
    virtual APIContextPointer context() const = 0;

    QUrl baseURL() const override;
    std::optional<Platform::HTTPHeaders> headers() const override;
};
