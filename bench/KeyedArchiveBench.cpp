// Reading keychain archives built to multiply the reader's work: an offset table that points thousands of times at
// one large array, and thousands of texts that all lead to one large class dictionary. Each read should take about
// as long as reading its 64 KiB once.
#include "Core/Module/Keychain/KeyedArchive.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QList>

namespace {

QByteArray bigEndian(quint64 value, int width)
{
    QByteArray out;
    for (int i = width - 1; i >= 0; --i)
        out += char((value >> (8 * i)) & 0xFF);
    return out;
}

QByteArray marker(int kind, qsizetype count)
{
    if (count < 15)
        return QByteArray(1, char(kind | count));
    return QByteArray(1, char(kind | 0x0F)) + char(0x11) + bigEndian(quint64(count), 2);
}

// A binary property list with one-byte references; `offsets` may point several entries at the same bytes.
QByteArray propertyList(const QList<QByteArray> &objects, QList<int> entries, int top)
{
    QByteArray out = "bplist00";
    QList<quint64> at;
    for (const QByteArray &object : objects) {
        at << quint64(out.size());
        out += object;
    }
    const quint64 table = out.size();
    for (int entry : entries)
        out += bigEndian(at[entry], 2);
    out += QByteArray(6, '\0');
    out += char(2);
    out += char(1);
    out += bigEndian(entries.size(), 8) + bigEndian(top, 8) + bigEndian(table, 8);
    return out;
}

QByteArray refs(int kind, const QList<int> &references)
{
    QByteArray out = marker(kind, kind == 0xD0 ? references.size() / 2 : references.size());
    for (int reference : references)
        out += char(reference);
    return out;
}

QByteArray text(const QByteArray &ascii)
{
    return marker(0x50, ascii.size()) + ascii;
}

// 4,096 entries of the offset table point at one array of 30,000 references.
QByteArray sharedArray()
{
    return propertyList({refs(0xA0, QList<int>(30000, 0))}, QList<int>(4096, 0), 0);
}

// 15,000 root entries whose keys are one NSString object, whose class dictionary has 15,000 entries.
QByteArray sharedClass()
{
    enum {
        top,
        archiverKey,
        archiverName,
        topKey,
        topDict,
        rootKey,
        uidRoot,
        objectsKey,
        objects,
        null,
        root,
        keysKey,
        objectsArrayKey,
        classKey,
        keys,
        values,
        uidKey,
        uidValue,
        uidDictClass,
        uidStringClass,
        key,
        stringKey,
        keyText,
        stringClass,
        classNameKey,
        stringName,
        value,
        dictClass,
        dictName,
        count
    };
    QList<QByteArray> o(count);
    o[archiverKey] = text("$archiver");
    o[archiverName] = text("NSKeyedArchiver");
    o[topKey] = text("$top");
    o[rootKey] = text("root");
    o[uidRoot] = QByteArray("\x80\x01", 2);
    o[topDict] = refs(0xD0, {rootKey, uidRoot});
    o[objectsKey] = text("$objects");
    // $objects: 0 $null, 1 root, 2 key, 3 NSString class, 4 value, 5 NSDictionary class
    o[objects] = refs(0xA0, {null, root, key, stringClass, value, dictClass});
    o[null] = text("$null");
    o[keysKey] = text("NS.keys");
    o[objectsArrayKey] = text("NS.objects");
    o[classKey] = text("$class");
    o[keys] = refs(0xA0, QList<int>(15000, uidKey));
    o[values] = refs(0xA0, QList<int>(15000, uidValue));
    o[uidKey] = QByteArray("\x80\x02", 2);
    o[uidValue] = QByteArray("\x80\x04", 2);
    o[uidDictClass] = QByteArray("\x80\x05", 2);
    o[uidStringClass] = QByteArray("\x80\x03", 2);
    o[root] = refs(0xD0, {keysKey, objectsArrayKey, classKey, keys, values, uidDictClass});
    o[stringKey] = text("NS.string");
    o[keyText] = text("k");
    o[key] = refs(0xD0, {stringKey, classKey, keyText, uidStringClass});
    o[classNameKey] = text("$classname");
    o[stringName] = text("NSString");
    QList<int> classEntries(15000, classNameKey);
    classEntries += QList<int>(15000, stringName);
    o[stringClass] = refs(0xD0, classEntries);
    o[value] = text("v");
    o[dictName] = text("NSDictionary");
    o[dictClass] = refs(0xD0, {classNameKey, dictName});
    o[top] = refs(0xD0, {archiverKey, topKey, objectsKey, archiverName, topDict, objects});
    QList<int> entries;
    for (int i = 0; i < count; ++i)
        entries << i;
    return propertyList(o, entries, top);
}

void read(benchmark::State &state, QByteArray (*build)())
{
    const QByteArray archive = build();
    for (auto _ : state)
        benchmark::DoNotOptimize(KeyedArchive::rootDictionary(archive));
    state.SetBytesProcessed(state.iterations() * archive.size());
}

BENCHMARK_CAPTURE(read, SharedArray, &sharedArray);
BENCHMARK_CAPTURE(read, SharedClass, &sharedClass);

} // namespace
