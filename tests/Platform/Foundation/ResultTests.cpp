/*
 * Takes one successful and one failed Platform::Result through its queries, mappings and fallback.
 */
#include "Platform/Foundation/Result.h"

#include <gtest/gtest.h>

#include <QString>

TEST(Result, CarriesValueOrErrorAndMapsEachSide)
{
    auto ok = Platform::Result<int, QString>::success(21);
    auto bad = Platform::Result<int, QString>::failure(QStringLiteral("broken"));

    EXPECT_TRUE(ok.isSuccess());
    EXPECT_TRUE(bad.isFailure());
    EXPECT_EQ(ok.map([](int v) { return v * 2; }).value(), 42);
    // map leaves a failure's error as it was; mapError below turns it into its length, 6 for
    // "broken".
    EXPECT_EQ(bad.map([](int v) { return v * 2; }).error(), QStringLiteral("broken"));
    EXPECT_EQ(bad.mapError([](const QString &e) { return e.size(); }).error(), 6);
    EXPECT_EQ(bad.valueOr(7), 7);
    EXPECT_EQ(ok.errorIfPresent(), nullptr);
}
