// Runs a fuzz target without libFuzzer: every seed file named on the command line (or found in a named folder),
// then a fixed number of variations of each, made by a seeded generator so that a failing run repeats. A crash or
// a sanitizer report fails the test.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <random>

// Defined by the fuzz target linked with this driver. Its return value is not looked at: a target
// reports a failure by ending the process, as with std::abort().
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

namespace {

void run(const QByteArray &input)
{
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t *>(input.constData()), std::size_t(input.size()));
}

QList<QByteArray> seeds(int argc, char **argv)
{
    QList<QByteArray> found;
    for (int i = 1; i < argc; ++i) {
        const QFileInfo info(QString::fromLocal8Bit(argv[i]));
        QStringList paths;
        // Sorting by name keeps the order of the seeds, and with it the generator's sequence, the
        // same from run to run. Subfolders are not entered.
        if (info.isDir())
            for (const QFileInfo &entry : QDir(info.filePath()).entryInfoList(QDir::Files, QDir::Name))
                paths << entry.filePath();
        else
            paths << info.filePath();
        for (const QString &path : paths) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                found << file.readAll();
        }
    }
    return found;
}

// A variation: bytes flipped, cut, repeated, or the pieces that shape the format put in anywhere.
QByteArray vary(QByteArray input, std::mt19937 &random, const QList<QByteArray> &all)
{
    // The zero byte is built with an explicit length, since a string literal of it would be taken
    // as empty.
    static const QList<QByteArray> pieces = {"\r\n ",
                                             "\r\n\t",
                                             "=\r\n",
                                             ":",
                                             ";",
                                             "\\",
                                             "\"",
                                             "BEGIN:VCARD\r\n",
                                             "END:VCARD\r\n",
                                             "N:",
                                             "FN:",
                                             "EMAIL;TYPE=INTERNET:",
                                             "TEL;VALUE=uri:tel:",
                                             "BDAY:",
                                             ";ENCODING=QUOTED-PRINTABLE;CHARSET=ISO-8859-1:",
                                             "=C3=",
                                             "PHOTO;ENCODING=b:",
                                             "\xff\xfe",
                                             QByteArray(1, '\0')};
    const int steps = 1 + int(random() % 8);
    for (int step = 0; step < steps; ++step) {
        // Ranges from 0 to the size inclusive, so an insertion can also append. For 3 bytes it is
        // 0 to 3, and the bit flip below wraps 3 round to byte 0.
        const qsizetype at = input.isEmpty() ? 0 : qsizetype(random() % std::uint32_t(input.size() + 1));
        switch (random() % 5) {
        case 0:
            // Flipping exactly one bit means the byte does change.
            if (!input.isEmpty())
                input[at % input.size()] = char(input[at % input.size()] ^ char(1u << (random() % 8)));
            break;
        case 1:
            input.truncate(at);
            break;
        case 2:
            input.insert(at, pieces.at(qsizetype(random() % std::uint32_t(pieces.size()))));
            break;
        case 3:
            // Repeats up to 63 bytes in place; at the very end there is nothing to copy and the
            // step changes nothing.
            input.insert(at, input.mid(at, qsizetype(random() % 64)));
            break;
        default:
            // Splices in the first 0 to 255 bytes of any seed, possibly the one being varied.
            if (!all.isEmpty())
                input.insert(at,
                             all.at(qsizetype(random() % std::uint32_t(all.size()))).left(qsizetype(random() % 256)));
            break;
        }
    }
    return input;
}

} // namespace

int main(int argc, char **argv)
{
    const QList<QByteArray> inputs = seeds(argc, argv);
    // Having no readable seed is a failure, so a wrong path cannot pass as a run that tested
    // nothing.
    if (inputs.isEmpty()) {
        std::fprintf(stderr, "no seed inputs\n");
        return 1;
    }
    // One generator serves all seeds in turn, so adding or removing a seed file also changes the
    // variations of those after it.
    std::mt19937 random(20261214);
    constexpr int variationsPerSeed = 4000;
    for (const QByteArray &seed : inputs) {
        run(seed);
        // Each variation starts again from the unchanged seed, so changes do not pile up. Two
        // seeds make 2 * 4001 = 8002 runs.
        for (int i = 0; i < variationsPerSeed; ++i)
            run(vary(seed, random, inputs));
    }
    return 0;
}
