#pragma once

#include "Core/API/Provider/APIProvider.h"
#include "Core/API/TargetType/APITargetType.h"

// The backend's place list, searched by a typed text.
class LocationAPI : public TessalyAPI {
public:
    enum class Case { search };

    // The term goes out exactly as typed, blanks included.
    static LocationAPI search(const QString &term);

    Case value() const { return Case::search; }
    QString path() const override;
    bool onlyReads() const override { return true; }
    Platform::Parameters parameters() const override;
    APIContextPointer context() const override;

private:
    LocationAPI() = default;
    QString term;
};

// Hands out the one process-wide provider of the place family.
class LocationAPIConsumer {
public:
    virtual ~LocationAPIConsumer() = default;
    virtual const APIProvider<LocationAPI> &locationApiProvider() const;
};
