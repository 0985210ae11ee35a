// Decoding a contacts reply into people with the API decoder, beside a bare JSON parse of the same bytes.
#include "Talvik/Response/User/UserContactsWithWeatherResponse.h"
#include "bench/contacts/ContactsReply.h"

#include <benchmark/benchmark.h>

#include <QJsonDocument>

#include <chrono>

namespace {

// Both in turn within each iteration, so that the ratio holds while the machine's speed drifts; the counter
// `decode/parse` is the figure the contacts goal is about.
void BM_ContactsReplyDecodeOverParse(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    const QByteArray bytes = ContactsBench::contactsReply(int(state.range(0)));
    Clock::duration parsing{}, decoding{};
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        {
            QJsonDocument document = QJsonDocument::fromJson(bytes);
            benchmark::DoNotOptimize(document);
        }
        const Clock::time_point parsed = Clock::now();
        {
            auto reply = JSONDecoder::apiDecoder().decode<UserContactsWithWeatherResponse>(bytes);
            if (!reply || reply.value().contacts.size() != state.range(0))
                state.SkipWithError("decoding failed");
            benchmark::DoNotOptimize(reply);
        }
        const Clock::time_point decoded = Clock::now();
        parsing += parsed - start;
        decoding += decoded - parsed;
        state.SetIterationTime(std::chrono::duration<double>(decoded - start).count());
    }
    state.counters["decode/parse"] = double(decoding.count()) / double(parsing.count());
    state.SetLabel(QStringLiteral("%1 KiB").arg(bytes.size() / 1024).toStdString());
}

} // namespace

BENCHMARK(BM_ContactsReplyDecodeOverParse)->Arg(20)->Arg(500)->UseManualTime()->Unit(benchmark::kMicrosecond);
