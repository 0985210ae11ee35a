#pragma once

#include "Core/API/TargetType/ConnectAPI.h"
#include "Platform/Foundation/Guarded.h"
#include "Talvik/App/AppFeatures.h"

// A connect link's token, exchanged for the tablet user it names, opens the daily activity tab on that tablet user.
// A refused token is logged under its code and opens nothing; so is a reply after the session changed.
class TidewellConnect : public TidewellFeature, public ConnectAPIConsumer {
public:
    void connectTidewell(const QString &token) override;

private:
    Platform::Lifetime lifetime;
};
