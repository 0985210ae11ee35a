// Streaming a large media file into a multipart body: throughput, and peak memory that must not grow with the file.
#include "Core/API/Multipart/MultipartRequestBody.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <fstream>
#include <string>

namespace {

// The process's peak resident memory in KiB since the last reset.
qint64 peakResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The label is six characters long; stoll skips the blanks after it and stops at the unit,
        // so "VmHWM:    2048 kB" gives 2048.
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stoll(line.substr(6));
    }
    // Reached when the status file cannot be read or has no such line.
    return -1;
}

// On Linux, writing 5 here lowers the recorded peak to the memory resident now.
void resetPeakResident()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

void BM_MultipartBodyFromMediaFile(benchmark::State &state)
{
    const qint64 size = state.range(0) * 1024 * 1024;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("video.mp4"));
    {
        // The inner scope closes the file, so buffered bytes are on disk before the body reads
        // them.
        QFile media(path);
        media.open(QIODevice::WriteOnly);
        QByteArray block(1024 * 1024, '\0');
        for (int i = 0; i < block.size(); ++i)
            block[i] = char(i * 31);
        for (qint64 written = 0; written < size; written += block.size())
            media.write(block);
    }
    const MultipartRequestBody body({{QStringLiteral("data"), MediaUpload(QUrl::fromLocalFile(path), MediaType::video)},
                                     {QStringLiteral("mode"), MultipartValue(QStringLiteral("feed"))}});
    qint64 peakGrowth = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Resetting first makes `before` the current resident size, not an older peak; the growth
        // below is then what file() added.
        resetPeakResident();
        const qint64 before = peakResidentKiB();
        state.ResumeTiming();
        auto file = body.file();
        state.PauseTiming();
        peakGrowth = std::max(peakGrowth, peakResidentKiB() - before);
        if (!file)
            state.SkipWithError("body failed");
        else
            file.value().deleteFile();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * size);
    state.counters["peak_rss_growth_KiB"] = double(peakGrowth);
    // Covers only the time since the last iteration's reset, while the growth above is the largest
    // of all iterations.
    state.counters["peak_rss_KiB"] = double(peakResidentKiB());
}

} // namespace

// The arguments are sizes in MiB.
BENCHMARK(BM_MultipartBodyFromMediaFile)->Arg(25)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(3);
