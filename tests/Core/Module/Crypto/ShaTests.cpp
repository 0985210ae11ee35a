/*
 * Checks the SHA-1 code against published digests and against OpenSSL as an independent reference.
 * Messages go in whole or through repeated updates, where the last call is marked as final and
 * returns the digest. Lengths gather around the 64-byte block edge, where padding and buffering
 * change course. The engine tests repeat the checks for the portable code and for the processor's
 * SHA instructions, and the helper steps, padding and rotation, are tested directly.
 */
#include "Core/Extension/DataExt.h"
#include "Core/Module/Crypto/Sha.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <string>

namespace {

// OpenSSL writes into a buffer large enough for any of its digests and reports the length used,
// which is 20 for SHA-1.
QByteArray referenceSha1(const QByteArray &data)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(data.constData(), static_cast<size_t>(data.size()), digest, &length, EVP_sha1(), nullptr);
    return QByteArray(reinterpret_cast<const char *>(digest), static_cast<qsizetype>(length));
}

// Deterministic bytes that are not all alike, so that word order and schedule faults show.
QByteArray patterned(int length)
{
    // The bytes start uninitialised, and the loop sets each one: 7, 138, 13 and so on. The pattern
    // repeats only after 256 bytes, so neighbouring blocks differ.
    QByteArray data(length, Qt::Uninitialized);
    for (int i = 0; i < length; ++i)
        data[i] = static_cast<char>((i * 131 + 7) & 0xFF);
    return data;
}

Bytes toBytes(const QByteArray &data)
{
    return DataExt::bytes(data);
}

struct Vector {
    const char *label;
    QByteArray message;
    const char *digest;
};

// The 448-bit message is 56 bytes long: with the 0x80 byte and the 8 length bytes it needs 65, so
// padding spills into a second block.
const Vector fips180Vectors[] = {
    Vector{"empty", QByteArray(), "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
    Vector{"abc", QByteArray("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d"},
    Vector{"bits448", QByteArray("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
           "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
    Vector{"bits896",
           QByteArray("abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrs"
                      "mnopqrstnopqrstu"),
           "a49b2446a02c645bf419f995b67091253a04a259"},
    Vector{"millionA", QByteArray(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"}};

class ShaVectorTest : public ::testing::TestWithParam<Vector> { };

// Takes both ways to a digest, the one-call helper and the calculate method of a Sha object.
TEST_P(ShaVectorTest, MatchesPublishedDigest)
{
    const Vector &v = GetParam();
    EXPECT_EQ(DataExt::hexString(DataExt::sha(v.message)), QLatin1String(v.digest));
    Sha sha;
    const Bytes whole = toBytes(v.message);
    // The 20 bytes are copied into the QByteArray within the same expression, while the result of
    // calculate still exists.
    EXPECT_EQ(DataExt::hexString(QByteArray(reinterpret_cast<const char *>(sha.calculate(whole).data()), 20)),
              QLatin1String(v.digest));
}

INSTANTIATE_TEST_SUITE_P(Fips180, ShaVectorTest, ::testing::ValuesIn(fips180Vectors),
                         [](const auto &info) { return std::string(info.param.label); });

// Every length up to two blocks and a bit, which covers the padding boundary at 55/56 and the block edge at 63/64/65.
TEST(ShaTest, AgreesWithOpenSslAroundBlockBoundaries)
{
    for (int length = 0; length <= 130; ++length) {
        const QByteArray data = patterned(length);
        EXPECT_EQ(DataExt::sha(data), referenceSha1(data)) << "length " << length;
    }
}

TEST(ShaTest, PiecesGiveTheSameDigestAsTheWholeMessage)
{
    // Each split lists the first pieces; the rest of the message goes in with the final call. With
    // {70, 60}, 6 bytes remain after the first block and 66 after the second piece, so 2 stay
    // buffered. The list also covers empty pieces and, with {1000}, an empty final call.
    const QByteArray message = patterned(1000);
    const QByteArray expected = referenceSha1(message);
    const std::vector<std::vector<int>> splits = {
        {70, 60}, {1, 1, 1}, {64, 64}, {63, 1, 64}, {0, 0, 500}, {999}, {1000},
    };
    for (const auto &split : splits) {
        Sha sha;
        int at = 0;
        for (int size : split) {
            sha.update(message.mid(at, size), false);
            at += size;
        }
        const Bytes digest = sha.update(message.mid(at), true);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(digest.data()), 20), expected)
            << "first piece " << split.front();
    }

    // One byte at a time, each block is put together from the buffer, and the empty final call
    // adds nothing but the padding.
    Sha byteByByte;
    for (int i = 0; i < message.size(); ++i)
        byteByByte.update(message.mid(i, 1), false);
    const Bytes digest = byteByByte.update(QByteArray(), true);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(digest.data()), 20), expected);
}

TEST(ShaTest, UnfinishedUpdateReturnsTheChainingState)
{
    Sha sha;
    // Fewer than 64 bytes compress nothing: the state is still the initial hash value.
    const Bytes state = sha.update(patterned(63), false);
    EXPECT_EQ(DataExt::hexString(QByteArray(reinterpret_cast<const char *>(state.data()), 20)),
              QLatin1String("67452301efcdab8998badcfe10325476c3d2e1f0"));
}

// Padding adds 0x80 and then zeros until 8 bytes are left in a block. From 55 bytes it adds just
// one, giving 56; from 56 there is no room left, so it adds 64 and reaches 120. That is why at
// most 64 bytes are added.
TEST(ShaTest, BitPaddingLeavesRoomForTheLength)
{
    for (int n : {0, 1, 55, 56, 63, 64, 65, 119, 120}) {
        Bytes data(static_cast<size_t>(n), 0x11);
        Sha::bitPadding(data, 64, 8);
        EXPECT_EQ(data.size() % 64, 56u) << n;
        EXPECT_EQ(data[static_cast<size_t>(n)], 0x80) << n;
        EXPECT_GT(data.size(), static_cast<size_t>(n));
        EXPECT_LE(data.size(), static_cast<size_t>(n) + 64) << n;
    }
}

// The portable code and the processor's SHA instructions against the same vectors, and against OpenSSL on lengths
// around the block edges, long inputs and messages fed in pieces that leave partial blocks between calls.
class ShaEngineTest : public ::testing::TestWithParam<Sha::Engine> {
protected:
    // Skipping in SetUp keeps the test body from running, so the SHA instructions are not executed
    // on a processor that lacks them.
    void SetUp() override
    {
        if (GetParam() == Sha::Engine::shaInstructions && !Sha::hasShaInstructions())
            GTEST_SKIP() << "this processor has no SHA instructions: the accelerated path is not tested here";
    }

    // This can be static because GetParam is, but it works only while a parameterised test is
    // running.
    static QByteArray digest(const QByteArray &message)
    {
        const Bytes d = Sha(GetParam()).update(message, true);
        return QByteArray(reinterpret_cast<const char *>(d.data()), qsizetype(d.size()));
    }
};

TEST_P(ShaEngineTest, MatchesPublishedDigests)
{
    for (const Vector &v : fips180Vectors)
        EXPECT_EQ(DataExt::hexString(digest(v.message)), QLatin1String(v.digest)) << v.label;
}

TEST_P(ShaEngineTest, AgreesWithOpenSsl)
{
    for (int length : {0, 1, 55, 56, 63, 64, 65, 119, 120, 127, 128, 129, 4096, 65536 + 17}) {
        const QByteArray data = patterned(length);
        EXPECT_EQ(digest(data), referenceSha1(data)) << "length " << length;
    }
    const QByteArray message = patterned(5000);
    Sha pieces(GetParam());
    // The pieces grow as 1, 4, 13, 40, 121 and so on, so the buffer is filled to varying degrees
    // between calls. The last size, 9841, runs past the end, and mid cuts it to the 84 bytes left.
    for (int at = 0, size = 1; at < message.size(); at += size, size = size * 3 + 1)
        pieces.update(message.mid(at, size), false);
    const Bytes d = pieces.update(QByteArray(), true);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(d.data()), 20), referenceSha1(message));
}

INSTANTIATE_TEST_SUITE_P(Engines, ShaEngineTest, ::testing::Values(Sha::Engine::portable, Sha::Engine::shaInstructions),
                         [](const auto &info) {
                             return std::string(info.param == Sha::Engine::portable ? "Portable" : "ShaInstructions");
                         });

TEST(ShaTest, RotateLeft)
{
    // The top bit comes back in at the bottom: 2 from the shifted low bit plus 1 gives 3.
    EXPECT_EQ(Sha::rotateLeft(0x80000001u, 1), 0x00000003u);
    // Turning left by 30 equals turning right by 2; the two lowest bits are zero here, so nothing
    // appears at the top.
    EXPECT_EQ(Sha::rotateLeft(0x12345678u, 30), 0x048D159Eu);
}

} // namespace
