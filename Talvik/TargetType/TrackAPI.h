#pragma once

#include "Core/API/Provider/APIProvider.h"
#include "Core/API/TargetType/APITargetType.h"

// The tracking signals: the app was opened, a marketing push led to an opening.
class TrackAPI : public TessalyAPI {
public:
    enum class Case { appOpen, marketingPushOpen };

    static TrackAPI appOpen() { return TrackAPI(Case::appOpen); }
    static TrackAPI marketingPushOpen() { return TrackAPI(Case::marketingPushOpen); }

    Case value() const { return kind; }
    QString path() const override;
    Platform::Parameters parameters() const override { return {}; }
    APIContextPointer context() const override;

    friend bool operator==(const TrackAPI &a, const TrackAPI &b) { return a.kind == b.kind; }

private:
    explicit TrackAPI(Case kind)
        : kind(kind)
    {
    }
    Case kind;
};

// Hands out the one process-wide provider of the tracking family.
class TrackAPIConsumer {
public:
    virtual ~TrackAPIConsumer() = default;
    virtual const APIProvider<TrackAPI> &trackApiProvider() const;
};
