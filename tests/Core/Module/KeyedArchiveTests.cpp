#include "Core/Module/Keychain/KeyedArchive.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QtEndian>

namespace {

// Writes binary property lists the way the platform's keyed archiver lays them out.
class PlistWriter {
public:
    int string(const QString &text)
    {
        QByteArray o;
        bool ascii = true;
        for (QChar c : text)
            ascii = ascii && c.unicode() < 0x80;
        if (ascii) {
            o += marker(0x50, text.size());
            o += text.toLatin1();
        } else {
            o += marker(0x60, text.size());
            for (QChar c : text) {
                o += char(c.unicode() >> 8);
                o += char(c.unicode() & 0xFF);
            }
        }
        return add(o);
    }
    int integer(qint64 v) { return add(QByteArray(1, char(0x13)) + be(quint64(v), 8)); }
    int uid(quint8 v) { return add(QByteArray(1, char(0x80)) + char(v)); }
    int array(const QList<int> &refs)
    {
        QByteArray o = marker(0xA0, refs.size());
        for (int r : refs)
            o += char(r);
        return add(o);
    }
    int dict(const QList<std::pair<int, int>> &entries)
    {
        QByteArray o = marker(0xD0, entries.size());
        for (const auto &e : entries)
            o += char(e.first);
        for (const auto &e : entries)
            o += char(e.second);
        return add(o);
    }
    int reserve() { return add(QByteArray()); }
    void set(int index, int copyFrom) { objects[index] = objects[copyFrom]; }
    // Another entry of the offset table that points at the bytes of `index`.
    int alias(int index)
    {
        aliases.insert(objects.size(), index);
        return add(QByteArray());
    }

    QByteArray finish(int top) const
    {
        QByteArray out = "bplist00";
        QList<quint64> offsets;
        for (const QByteArray &o : objects) {
            offsets << quint64(out.size());
            out += o;
        }
        for (auto it = aliases.begin(); it != aliases.end(); ++it)
            offsets[it.key()] = offsets[it.value()];
        const quint64 table = out.size();
        for (quint64 off : offsets)
            out += be(off, 2);
        out += QByteArray(6, '\0');
        out += char(2);
        out += char(1);
        out += be(objects.size(), 8) + be(top, 8) + be(table, 8);
        return out;
    }

private:
    static QByteArray be(quint64 v, int width)
    {
        QByteArray o;
        for (int i = width - 1; i >= 0; --i)
            o += char((v >> (8 * i)) & 0xFF);
        return o;
    }
    static QByteArray marker(int kind, qsizetype count)
    {
        if (count < 15)
            return QByteArray(1, char(kind | count));
        if (count < 256)
            return QByteArray(1, char(kind | 0x0F)) + char(0x10) + char(count);
        return QByteArray(1, char(kind | 0x0F)) + char(0x11) + be(quint64(count), 2);
    }
    int add(const QByteArray &o)
    {
        objects << o;
        return objects.size() - 1;
    }
    QList<QByteArray> objects;
    QHash<int, int> aliases;
};

// An archive of {key: value} with the value a text, a number, or a text held by an NSString object.
// `repeatedPointers` more entries of the offset table point at one unused array of 30,000 references.
QByteArray archive(const QString &key, const std::variant<QString, qint64> &value, bool wrapText = false,
                   const QString &className = QStringLiteral("NSDictionary"), int repeatedPointers = 0)
{
    PlistWriter w;
    const int top = w.reserve();
    // The archived objects, referred to by their position in $objects.
    const int null = w.string(QStringLiteral("$null"));
    const int keyText = w.string(key);
    int valueObject = 0;
    if (const auto *text = std::get_if<QString>(&value)) {
        if (wrapText) {
            const int inner = w.string(*text);
            const int stringClass = w.dict({{w.string("$classname"), w.string("NSString")}});
            valueObject = w.dict({{w.string("NS.string"), inner}, {w.string("$class"), w.uid(5)}});
            Q_UNUSED(stringClass);
        } else {
            valueObject = w.string(*text);
        }
    } else {
        valueObject = w.integer(std::get<qint64>(value));
    }
    const int dictClass = w.dict({{w.string("$classname"), w.string(className)},
                                  {w.string("$classes"), w.array({w.string(className), w.string("NSObject")})}});
    // $objects: 0 $null, 1 root, 2 key, 3 value, 4 root's class, 5 NSString class (when used)
    const int root = w.dict({{w.string("NS.keys"), w.array({w.uid(2)})},
                             {w.string("NS.objects"), w.array({w.uid(3)})},
                             {w.string("$class"), w.uid(4)}});
    QList<int> objects = {null, root, keyText, valueObject, dictClass};
    if (wrapText)
        objects << w.dict({{w.string("$classname"), w.string("NSString")}});
    const int topDict = w.dict({{w.string("$archiver"), w.string("NSKeyedArchiver")},
                                {w.string("$version"), w.integer(100000)},
                                {w.string("$top"), w.dict({{w.string("root"), w.uid(1)}})},
                                {w.string("$objects"), w.array(objects)}});
    w.set(top, topDict);
    if (repeatedPointers > 0) {
        const int shared = w.array(QList<int>(30000, 0));
        for (int i = 1; i < repeatedPointers; ++i)
            w.alias(shared);
    }
    return w.finish(top);
}

TEST(KeyedArchive, ReadsTheTextEntryOfTheRootDictionary)
{
    EXPECT_EQ(KeyedArchive::textEntry(archive("uuid", QStringLiteral("0A1B-2C")), "uuid"), QStringLiteral("0A1B-2C"));
    EXPECT_EQ(KeyedArchive::textEntry(archive("session", QStringLiteral("tök€n")), "session"), QStringLiteral("tök€n"));
    EXPECT_EQ(KeyedArchive::textEntry(archive("uuid", QStringLiteral("wrapped"), true), "uuid"),
              QStringLiteral("wrapped"));
    EXPECT_EQ(KeyedArchive::textEntry(archive("uuid", QStringLiteral("x"), false, "NSMutableDictionary"), "uuid"), "x");
    EXPECT_EQ(KeyedArchive::textEntry(archive("uuid", QStringLiteral("x")), "session"), std::nullopt);
    // A number where the text should be gives none.
    EXPECT_EQ(KeyedArchive::textEntry(archive("uuid", qint64(42)), "uuid"), std::nullopt);
}

TEST(KeyedArchive, RejectsAnythingElse)
{
    const QByteArray good = archive("uuid", QStringLiteral("ABC"));
    QList<QByteArray> bad = {
        QByteArray(),
        "bplist00",
        "{\"uuid\":\"ABC\"}",
        QByteArray("bplist01") + good.mid(8),
        good.left(good.size() - 1),
        archive("uuid", QStringLiteral("ABC"), false, "NSArray"),
        QByteArray(70000, 'x'),
    };
    // Every single-byte corruption must be rejected or read safely, never crash or read out of bounds.
    for (qsizetype i = 0; i < good.size(); ++i) {
        QByteArray corrupt = good;
        corrupt[i] = char(corrupt[i] ^ 0xFF);
        KeyedArchive::textEntry(corrupt, "uuid");
    }
    for (const QByteArray &bytes : bad)
        EXPECT_EQ(KeyedArchive::rootDictionary(bytes), std::nullopt) << bytes.left(20).toHex().constData();
}

// A list whose offset table points thousands of times into the same bytes once took a second and a gigabyte to
// read, each pointer decoded anew; it is refused as a whole, while a large archive of ordinary objects still reads.
TEST(KeyedArchive, RefusesAnOffsetTableThatPointsManyTimesIntoTheSameBytes)
{
    PlistWriter onlyShared;
    const int shared = onlyShared.array(QList<int>(30000, 0));
    for (int i = 1; i < 4096; ++i)
        onlyShared.alias(shared);
    EXPECT_EQ(KeyedArchive::rootDictionary(onlyShared.finish(shared)), std::nullopt);

    const QByteArray readable = archive("uuid", QStringLiteral("ABC"), false, QStringLiteral("NSDictionary"), 1);
    ASSERT_EQ(KeyedArchive::textEntry(readable, "uuid"), QStringLiteral("ABC"));
    EXPECT_EQ(KeyedArchive::rootDictionary(
                  archive("uuid", QStringLiteral("ABC"), false, QStringLiteral("NSDictionary"), 4000)),
              std::nullopt);

    const QString large(30000, QLatin1Char('a'));
    EXPECT_EQ(KeyedArchive::textEntry(archive("uuid", large), "uuid"), large);
}

} // namespace
