#include "Platform/Push/EventStreamParser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

using Items = QList<Platform::EventStreamParser::Item>;

bool same(const Items &a, const Items &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].kind != b[i].kind || a[i].type != b[i].type || a[i].data != b[i].data)
            return false;
    return true;
}

} // namespace

// A push stream as the connection hands it over: the first byte sets the event size limit, the next two where the
// stream is cut, the rest is the stream. What is read must not depend on the pieces: in one piece, cut in two, or
// byte by byte.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 3)
        return 0;
    const qsizetype limit = 1 + data[0];
    const QByteArrayView stream(reinterpret_cast<const char *>(data + 3), qsizetype(size - 3));
    const qsizetype cut = qsizetype((data[1] << 8) | data[2]) % (stream.size() + 1);

    Platform::EventStreamParser whole(limit);
    const Items expected = whole.feed(stream);

    Platform::EventStreamParser halves(limit);
    Items inTwo = halves.feed(stream.first(cut));
    inTwo += halves.feed(stream.sliced(cut));

    Platform::EventStreamParser bytes(limit);
    Items oneByOne;
    for (qsizetype i = 0; i < stream.size(); ++i)
        oneByOne += bytes.feed(stream.sliced(i, 1));

    if (!same(expected, inTwo) || !same(expected, oneByOne))
        std::abort();
    return 0;
}
