#pragma once

#include "Core/API/Provider/APIProvider.h"
#include "Core/API/TargetType/APITargetType.h"

// The tablet-user family of the main backend: the tablet's usage statistics.
class GrandmaAPI : public TessalyAPI {
public:
    enum class Case { getUsage };

    static GrandmaAPI getUsage(qint64 grandmaID);

    Case value() const { return kind; }
    qint64 grandmaID() const { return grandma; }
    QString path() const override;
    bool onlyReads() const override { return true; }
    // "grandma_id", and "language_code" unless the locale names no language.
    Platform::Parameters parameters() const override;
    APIContextPointer context() const override;

private:
    GrandmaAPI(Case kind, qint64 grandma)
        : kind(kind)
        , grandma(grandma)
    {
    }
    Case kind;
    qint64 grandma;
};

// Hands out the one process-wide provider of the tablet-user family.
class GrandmaAPIConsumer {
public:
    virtual ~GrandmaAPIConsumer() = default;
    virtual const APIProvider<GrandmaAPI> &grandmaApiProvider() const;
};
