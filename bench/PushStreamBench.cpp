// The push stream's reader on one event of 1 MiB (its size limit) arriving in small pieces, as a slow link hands it
// over: the time per event should stay near that of the same bytes in one piece.
#include "Platform/Push/EventStreamParser.h"

#include <benchmark/benchmark.h>

#include <QByteArray>

#include <algorithm>

namespace {

void pushEventInPieces(benchmark::State &state)
{
    const qsizetype pieceSize = state.range(0);
    const QByteArray stream = "event: alert\r\ndata: {\"tag\":\""
                              + QByteArray(Platform::EventStreamParser::defaultMaxEventBytes - 64, 'x') + "\"}\r\n\r\n";
    for (auto _ : state) {
        Platform::EventStreamParser parser;
        qsizetype events = 0;
        for (qsizetype at = 0; at < stream.size(); at += pieceSize)
            events += parser.feed(QByteArrayView(stream).sliced(at, std::min(pieceSize, stream.size() - at))).size();
        if (events != 1)
            state.SkipWithError("the event was not read");
    }
    state.SetBytesProcessed(state.iterations() * stream.size());
}

} // namespace

BENCHMARK(pushEventInPieces)->Arg(16)->Arg(64)->Arg(4096)->Arg(1024 * 1024)->Unit(benchmark::kMillisecond);
