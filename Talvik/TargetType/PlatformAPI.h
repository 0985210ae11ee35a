/*
 * Models one request that submits a feedback message with an optional rating. The factory moves
 * the message into the object, and the accessors and parameters read the same two private fields,
 * which have no setters. A consumer class gives callers the provider through a virtual accessor
 * they can override.
 */
#pragma once

#include "Core/API/Provider/APIProvider.h"
#include "Core/API/TargetType/APITargetType.h"

#include <optional>

// The relative's feedback on the app.
class PlatformAPI : public TessalyAPI {
public:
    static PlatformAPI submitFeedback(QString message, std::optional<float> rating)
    {
        return PlatformAPI(std::move(message), rating);
    }

    const QString &message() const { return text; }
    std::optional<float> rating() const { return stars; }
    QString path() const override { return QStringLiteral("/platform/submit_feedback"); }
    Platform::Parameters parameters() const override;
    APIContextPointer context() const override;

private:
    PlatformAPI(QString message, std::optional<float> rating)
        : text(std::move(message))
        , stars(rating)
    {
    }
    QString text;
    std::optional<float> stars;
};

class PlatformAPIConsumer {
public:
    virtual ~PlatformAPIConsumer() = default;
    virtual const APIProvider<PlatformAPI> &platformApiProvider() const;
};
