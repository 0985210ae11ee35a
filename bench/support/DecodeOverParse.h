#pragma once

// A reply's decoding with the API decoder and a bare JSON parse of the same bytes, both in turn within each
// iteration, so that the ratio holds while the machine's speed drifts. The counter `decode/parse` is the figure the
// decoding goals are about; `decoded` says whether a result is the whole reply.
#include "Core/API/Coding/JSONCoding.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QJsonDocument>

#include <chrono>

template <class Reply, class Check>
void decodeOverParse(benchmark::State &state, const QByteArray &bytes, Check decoded)
{
    using Clock = std::chrono::steady_clock;
    Clock::duration parsing{}, decoding{};
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        {
            QJsonDocument document = QJsonDocument::fromJson(bytes);
            benchmark::DoNotOptimize(document);
        }
        const Clock::time_point parsed = Clock::now();
        {
            auto reply = JSONDecoder::apiDecoder().decode<Reply>(bytes);
            if (!reply || !decoded(reply.value()))
                state.SkipWithError("decoding failed");
            benchmark::DoNotOptimize(reply);
        }
        const Clock::time_point done = Clock::now();
        parsing += parsed - start;
        decoding += done - parsed;
        state.SetIterationTime(std::chrono::duration<double>(done - start).count());
    }
    state.counters["decode/parse"] = double(decoding.count()) / double(parsing.count());
    state.SetLabel(QStringLiteral("%1 KiB").arg(bytes.size() / 1024).toStdString());
}
