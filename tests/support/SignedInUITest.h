#pragma once

#include "tests/e2e-support/E2EBackend.h"
#include "tests/support/Banners.h"
#include "tests/support/NoAccount.h"
#include "tests/support/UITest.h"

// A ScaledUITest against the local backend, on a clean installation signed in as the demo relative; the banners
// left on screen go with the window.
class SignedInUITest : public ScaledUITest {
protected:
    void SetUp() override
    {
        ScaledUITest::SetUp();
        forgetTheAccount();
        ASSERT_TRUE(backend.isRunning()) << qPrintable(backend.error());
        ASSERT_TRUE(backend.storeLogin());
        backend.logInApp();
    }
    void TearDown() override
    {
        TestBanners::drop();
        ScaledUITest::TearDown();
    }

    E2EBackend backend;
};
