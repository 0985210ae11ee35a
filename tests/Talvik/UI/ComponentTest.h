#pragma once

#include "Core/Module/Defaults/Defaults.h"
#include "Platform/UI/UIFont.h"
#include "tests/support/Screenshots.h"
#include "tests/support/UITest.h"

// Components are tested at font scale 1.0 without a partner edition unless a test sets them; `turn()` lets the main
// queue run what is queued, and what that queues in turn.
class ComponentTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        UIFont::setFontScale(1.0);
        Defaults::setAffiliate(std::nullopt);
    }
    void TearDown() override
    {
        UIFont::setFontScale(1.0);
        Defaults::setAffiliate(std::nullopt);
        turn();
        UITest::TearDown();
    }
    static void turn()
    {
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
    }
};
