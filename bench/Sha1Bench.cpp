// Our SHA-1 beside OpenSSL's on the same inputs; names sort so that each size's pair is adjacent. The portable
// code is timed too, for processors without SHA instructions. tools/sha1-vs-openssl.py prints the ratios.
#include "Core/Extension/DataExt.h"
#include "Core/Module/Crypto/Sha.h"

#include <benchmark/benchmark.h>

#include <openssl/evp.h>

#include <QByteArray>

#include <string>

namespace {

// Fills every byte, so nothing uninitialized is hashed. Because 31 is odd, 256 neighbouring bytes
// take 256 different values: index 9 gives 279, stored as 23. The product stays within int for the
// largest size used here, 1 MiB.
QByteArray input(int size)
{
    QByteArray data(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        data[i] = static_cast<char>(i * 31);
    return data;
}

void talvikSha1(benchmark::State &state, int size)
{
    const QByteArray data = input(size);
    for (auto _ : state)
        benchmark::DoNotOptimize(DataExt::sha(data));
    state.SetBytesProcessed(state.iterations() * size);
}

// A new Sha is made in each iteration, so its construction is timed along with the hashing.
void talvikSha1Portable(benchmark::State &state, int size)
{
    const QByteArray data = input(size);
    for (auto _ : state)
        benchmark::DoNotOptimize(Sha(Sha::Engine::portable).update(data, true));
    state.SetBytesProcessed(state.iterations() * size);
}

// EVP_Digest does the whole hash in one call, set-up included. The buffer has room for OpenSSL's
// largest digest; SHA-1 fills 20 bytes of it.
void opensslSha1(benchmark::State &state, int size)
{
    const QByteArray data = input(size);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    for (auto _ : state) {
        EVP_Digest(data.constData(), static_cast<size_t>(size), digest, &length, EVP_sha1(), nullptr);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(state.iterations() * size);
}

// The initializer runs during static initialization, so the benchmarks are registered before
// main() starts; the constant exists only to trigger it. A new size needs just another entry in
// the table, which yields names such as Sha1/4KiB/OpenSSL.
const bool registered = [] {
    const std::pair<const char *, int> sizes[] = {{"64B", 64}, {"4KiB", 4096}, {"1MiB", 1 << 20}};
    for (const auto &[name, size] : sizes) {
        benchmark::RegisterBenchmark((std::string("Sha1/") + name + "/OpenSSL").c_str(), opensslSha1, size);
        benchmark::RegisterBenchmark((std::string("Sha1/") + name + "/Talvik").c_str(), talvikSha1, size);
        benchmark::RegisterBenchmark((std::string("Sha1/") + name + "/TalvikPortable").c_str(), talvikSha1Portable,
                                     size);
    }
    return true;
}();

} // namespace
