// Reading a contact file whose name sits behind a long head and goes on over many quoted-printable soft breaks, the
// worst shape for a reader that looks at the whole head again for each physical line. The time per KiB should stay
// the same from 64 KiB to 512 KiB.
#include "Talvik/Invite/VCardReader.h"

#include <benchmark/benchmark.h>

#include <QByteArray>

namespace {

// Half the bytes in the head's parameters, half in soft breaks ("=" CR LF lines) of the formatted name's value.
QByteArray softBreakCard(qsizetype bytes)
{
    QByteArray text =
        "BEGIN:VCARD\r\nVERSION:2.1\r\nFN;X-PAD=" + QByteArray(bytes / 2, 'a') + ";ENCODING=QUOTED-PRINTABLE:Ola=\r\n";
    while (text.size() < bytes - 32)
        text += "=\r\n";
    text += "=20Lind\r\nEND:VCARD\r\n";
    return text;
}

void vcardSoftBreaks(benchmark::State &state)
{
    const QByteArray text = softBreakCard(state.range(0) * 1024);
    for (auto _ : state) {
        const QList<VCardContact> contacts = VCardReader::read(text);
        if (contacts.size() != 1 || contacts.first().familyName != QLatin1String("Lind"))
            state.SkipWithError("the card was not read");
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}

} // namespace

BENCHMARK(vcardSoftBreaks)->Arg(64)->Arg(512)->Unit(benchmark::kMillisecond);
