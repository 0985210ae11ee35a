#pragma once

#include "Platform/Calls/CallWindow.h"

#include <gtest/gtest.h>

#include <QPushButton>

// Clicks the call window's button of that name (answer, decline, mute, end) among those it shows, as a person would.
inline void pressCallButton(Platform::CallWindow &window, const char *button)
{
    QPushButton *found = nullptr;
    for (QPushButton *b : window.findChildren<QPushButton *>(QLatin1String(button)))
        if (b->isVisibleTo(&window))
            found = b;
    ASSERT_TRUE(found) << button;
    found->click();
}
