// Cost of building a log line, without the write to standard output.
#include "Core/Log/Log.h"

#include <benchmark/benchmark.h>

#include <source_location>

namespace {

// The file a log call names is where it was compiled, as the call's source location gives it.
QString callerFile()
{
    return QString::fromUtf8(std::source_location::current().file_name());
}

void logFormatOneLine(benchmark::State &state)
{
    const QString text = QStringLiteral("Feed request failed with result 1001 after 3 attempts");
    const QString file = callerFile();
    for (auto _ : state)
        benchmark::DoNotOptimize(LogFormat::lines(LogType::debug(), text, file, 128));
}
BENCHMARK(logFormatOneLine);

void logFormatThreeLines(benchmark::State &state)
{
    const QString text = QStringLiteral("Upload failed\nstatus 500\nbody empty");
    const QString file = callerFile();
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
