/*
 * Checks the small conversions under the crypto code: bytes to hex and JSON, integers to and from
 * bits and big-endian bytes, random integers in a range, and splitting data into blocks. The
 * random tests replace the global number source, so their fixture puts the system source back
 * afterwards.
 */
#include "Core/Extension/DataExt.h"
#include "Core/Extension/IntExt.h"
#include "Core/Extension/UInt32Ext.h"
#include "Core/Module/Crypto/BatchedCollection.h"
#include "Core/Module/Crypto/CryptoHelper.h"
#include "Platform/Foundation/Random.h"

#include <gtest/gtest.h>

#include <QJsonValue>

#include <limits>

namespace {

TEST(DataExtTest, HexString)
{
    // The length is given because the data begins with a zero byte, which would otherwise end the
    // string.
    EXPECT_EQ(DataExt::hexString(QByteArray("\x00\x0a\xff", 3)), QStringLiteral("000aff"));
    EXPECT_EQ(DataExt::hexString(QByteArray()), QString());
}

TEST(DataExtTest, JsonOnlyForObjects)
{
    const auto object = DataExt::json(QByteArray(R"({"result": 1001, "nested": {"a": [1]}})"));
    ASSERT_TRUE(object);
    EXPECT_EQ(object->value(QStringLiteral("result")).toInteger(), 1001);
    // Arrays, bare values, cut-off text, empty input and trailing text are all refused.
    for (const char *text : {"[1, 2]", "42", "{\"a\":", "", "{} trailing", "\"text\""})
        EXPECT_FALSE(DataExt::json(QByteArray(text))) << text;
}

class RandomTest : public ::testing::Test {
protected:
    void TearDown() override { Platform::Random::setSource({}); }
};

TEST_F(RandomTest, BoundsAndDegenerateRanges)
{
    std::vector<std::uint32_t> bounds;
    // Records each requested bound, which shows the width of the range and whether a draw was made
    // at all.
    Platform::Random::setSource([&](std::uint32_t bound) {
        bounds.push_back(bound);
        return bound - 1; // the largest draw the source may give
    });
    // The result is the lower end plus the draw: width 10 gives 9 at most, so 10 + 9 = 19, and the
    // upper end is never reached.
    EXPECT_EQ(IntExt::random(10, 20), 19);
    EXPECT_EQ(IntExt::random(-5, 0), -1);
    EXPECT_EQ(IntExt::random(), 2147483646);
    EXPECT_EQ(IntExt::random(0, 2147483647), 2147483646);
    EXPECT_EQ(bounds, (std::vector<std::uint32_t>{10, 5, 2147483647, 2147483647}));

    bounds.clear();
    // Empty, reversed and too wide ranges return the lower end. A width of 2147483647 is still
    // drawn, 2147483648 is not.
    EXPECT_EQ(IntExt::random(5, 5), 5);
    EXPECT_EQ(IntExt::random(7, 3), 7);
    EXPECT_EQ(IntExt::random(0, 2147483648), 0);
    const auto lowest = std::numeric_limits<std::int64_t>::min();
    EXPECT_EQ(IntExt::random(lowest, std::numeric_limits<std::int64_t>::max()), lowest);
    EXPECT_TRUE(bounds.empty()) << "no draw for an empty or too wide range";
}

TEST_F(RandomTest, SystemSourceStaysInRange)
{
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(IntExt::random(0, 1), 0);
        const auto v = IntExt::random(-3, 3);
        EXPECT_GE(v, -3);
        EXPECT_LT(v, 3);
    }
}

TEST(BitsTest, IntegersFromBits)
{
    EXPECT_EQ(IntExt::fromBits({Bit::one, Bit::zero, Bit::one}), 5);
    EXPECT_EQ(IntExt::fromBits({}), 0);
    // The first bit is the lowest: index 63 is the sign bit, so setting it alone gives the
    // smallest integer.
    std::vector<Bit> top(64, Bit::zero);
    top[63] = Bit::one;
    EXPECT_EQ(IntExt::fromBits(top), std::numeric_limits<std::int64_t>::min());
    std::vector<Bit> beyond(70, Bit::zero);
    beyond[0] = Bit::one;
    // Bit 64 lies beyond the integer and is ignored, leaving 1.
    beyond[64] = Bit::one;
    EXPECT_EQ(CryptoHelper::integerFrom<std::uint64_t>(beyond), 1u);
    EXPECT_EQ(BitExt::inverted(Bit::zero), Bit::one);
    EXPECT_EQ(BitExt::fromRawValue(1), Bit::one);
    EXPECT_EQ(BitExt::fromRawValue(2), std::nullopt);
}

TEST(BytesTest, BigEndianConversions)
{
    EXPECT_EQ(IntExt::bytes(258), (Bytes{0, 0, 0, 0, 0, 0, 1, 2}));
    // A shorter length keeps the low bytes; a longer one, as below, pads with zeros in front.
    EXPECT_EQ(IntExt::bytes(0x1234, 2), (Bytes{0x12, 0x34}));
    EXPECT_EQ(IntExt::bytes(-1, 2), (Bytes{0xFF, 0xFF}));
    EXPECT_EQ(CryptoHelper::arrayOfBytes<std::uint16_t>(0xABCD, 4), (Bytes{0, 0, 0xAB, 0xCD}));
    EXPECT_EQ(UInt32Ext::bytes(0x01020304u), (Bytes{1, 2, 3, 4}));
    const Bytes bytes{1, 2, 3, 4, 5};
    EXPECT_EQ(UInt32Ext::fromBytes(bytes), 0x01020304u);
    EXPECT_EQ(UInt32Ext::fromBytes(bytes, 1), 0x02030405u);
}

TEST(BatchedTest, ChunksWithRemainder)
{
    const Bytes data(130, 7);
    std::vector<size_t> sizes;
    // 130 bytes make two full blocks and a remainder of 2.
    for (auto chunk : batched(data, 64))
        sizes.push_back(static_cast<size_t>(std::ranges::distance(chunk)));
    EXPECT_EQ(sizes, (std::vector<size_t>{64, 64, 2}));
    EXPECT_EQ(batched(data, 64).count(), 3);

    const Bytes empty;
    EXPECT_EQ(batched(empty, 64).count(), 0);
    static_assert(BatchedCollectionType<BatchedCollection<Bytes>>);
}

} // namespace
