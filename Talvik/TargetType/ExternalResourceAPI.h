/*
 * Describes a single read-only request that takes no fields, so its path and parameters are fixed
 * inline. Callers obtain it from list(), and a consumer class supplies the provider to send it
 * with.
 */
#pragma once

#include "Core/API/Provider/APIProvider.h"
#include "Core/API/TargetType/APITargetType.h"

// The partner websites offered to the family as helpful resources.
class ExternalResourceAPI : public TessalyAPI {
public:
    static ExternalResourceAPI list() { return ExternalResourceAPI(); }

    QString path() const override { return QStringLiteral("/externalresource/list"); }
    Platform::Parameters parameters() const override { return {}; }
    APIContextPointer context() const override;
    bool onlyReads() const override { return true; }

private:
    // Private, so that list() is the way to make one.
    ExternalResourceAPI() = default;
};

class ExternalResourceAPIConsumer {
public:
    virtual ~ExternalResourceAPIConsumer() = default;
    virtual const APIProvider<ExternalResourceAPI> &externalResourceApiProvider() const;
};
