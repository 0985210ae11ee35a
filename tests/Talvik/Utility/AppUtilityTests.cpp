#include "Talvik/Utility/UnilateralBool.h"

#include <gtest/gtest.h>

namespace {

TEST(UnilateralBoolTest, FlipsOnceAwayFromItsStart)
{
    UnilateralBool loadMore(true);
    EXPECT_FALSE(loadMore.activate());
    EXPECT_FALSE(loadMore.activate());
    EXPECT_TRUE(loadMore == false);
    EXPECT_TRUE(false == loadMore);

    UnilateralBool loaded;
    EXPECT_TRUE(loaded == false);
    loaded.activate();
    EXPECT_TRUE(loaded == true);
    EXPECT_FALSE(loaded == loadMore);
    EXPECT_TRUE(loaded == UnilateralBool(true));
}

} // namespace
