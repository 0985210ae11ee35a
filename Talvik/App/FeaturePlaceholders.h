#pragma once

#include "Talvik/App/AppFeatures.h"

// The answers of the features still to come. Each call logs one line saying what is not built and does nothing
// else. Each feature replaces its class here with its own code when it lands, so that none is left once they
// all have.

// Replaced by the call screens: a call placed from a person's page.
class OutgoingVideochatPlaceholder {
public:
    void startVideochat(const User &user);
};
