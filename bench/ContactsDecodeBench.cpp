// Decoding a contacts reply into people with the API decoder, beside a bare JSON parse of the same bytes.
#include "Talvik/Response/User/UserContactsWithWeatherResponse.h"
#include "bench/contacts/ContactsReply.h"
#include "bench/support/DecodeOverParse.h"

#include <benchmark/benchmark.h>

namespace {

void BM_ContactsReplyDecodeOverParse(benchmark::State &state)
{
    const int count = int(state.range(0));
    decodeOverParse<UserContactsWithWeatherResponse>(
        state, ContactsBench::contactsReply(count),
        [count](const UserContactsWithWeatherResponse &reply) { return reply.contacts.size() == count; });
}

} // namespace

BENCHMARK(BM_ContactsReplyDecodeOverParse)->Arg(20)->Arg(500)->UseManualTime()->Unit(benchmark::kMicrosecond);
