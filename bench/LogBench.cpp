// Cost of building a log line, without the write to standard output.
#include "Core/Log/Log.h"

#include <benchmark/benchmark.h>

namespace {

void logFormatOneLine(benchmark::State &state)
{
    const QString text = QStringLiteral("Feed request failed with result 1001 after 3 attempts");
    const QString file = QStringLiteral("/work/main/Talvik/Feed/FeedTableViewController.cpp");
    for (auto _ : state)
        benchmark::DoNotOptimize(LogFormat::lines(LogType::debug(), text, file, 128));
}
BENCHMARK(logFormatOneLine);

void logFormatThreeLines(benchmark::State &state)
{
    const QString text = QStringLiteral("Upload failed\nstatus 500\nbody empty");
    const QString file = QStringLiteral("/work/main/Core/Module/Upload/UploadTaskManager.cpp");
    for (auto _ : state)
        benchmark::DoNotOptimize(LogFormat::lines(LogType::error(), text, file, 64));
}
BENCHMARK(logFormatThreeLines);

// A Verbose call is dropped before its text is looked at.
void logDroppedVerbose(benchmark::State &state)
{
    const QString text = QStringLiteral("frame decoded");
    for (auto _ : state)
        Log::verbose(text);
}
BENCHMARK(logDroppedVerbose);

} // namespace
