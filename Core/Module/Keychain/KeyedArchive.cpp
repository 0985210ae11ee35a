/*
 * Decodes the binary property list that NSKeyedArchiver writes and returns its root dictionary as
 * texts by key. BinaryPropertyList::parse checks header, trailer and offset table, then decodes
 * the objects into a flat list in which they name each other by index. Unarchiver starts at the
 * list's top dictionary, takes the archive's own object table from `$objects`, and follows `$top`
 * to the root dictionary, so it needs a list that parsed successfully. Malformed structure yields
 * none for the whole archive, while a root value that is not a text yields none for its key alone.
 */
#include "Core/Module/Keychain/KeyedArchive.h"

#include <QList>

#include <variant>

namespace {

// The items hold a few dozen bytes; anything far larger is not one of them.
constexpr qsizetype maximumArchiveSize = 64 * 1024;
// Bounds the offset table before anything is allocated for it: with offsets of at most 8 bytes,
// count * offsetSize stays within 4096 * 8 = 32768 and cannot overflow.
constexpr quint64 maximumObjectCount = 4096;

// An index into the archive's `$objects` array, not into the property list.
// Unarchiver::archivedObject turns the one into the other; mixing them up would read an unrelated
// object.
struct Uid {
    quint64 value;
};
// Property list indexes in array order. readRefs has checked each against the object count.
struct Refs {
    QList<quint64> refs;
};
// Parallel lists: the key at position i belongs to the value at position i. Both hold property
// list indexes, so even a key has to be looked up to get its text.
struct DictRefs {
    QList<quint64> keys;
    QList<quint64> values;
};
// Stands for a null, boolean, real or data object. It keeps its place in the list, since
// references count positions, but its content is dropped and every typed lookup of it gives none.
struct Other { };

// One object of the property list as far as archives need it; kinds they never hold are rejected.
using Object = std::variant<QString, qint64, Uid, Refs, DictRefs, Other>;

class BinaryPropertyList {
public:
    // Must return true before object() or top() is used, as a failure can leave the lists partly
    // filled. The smallest accepted input is 40 bytes: the 8 byte header and the 32 byte trailer.
    bool parse(const QByteArray &input)
    {
        bytes = input;
        if (bytes.size() < 8 + 32 || bytes.size() > maximumArchiveSize || !bytes.startsWith("bplist00"))
            return false;
        const qsizetype trailer = bytes.size() - 32;
        offsetSize = quint8(bytes[trailer + 6]);
        refSize = quint8(bytes[trailer + 7]);
        quint64 count = 0, top = 0, tableOffset = 0;
        if (!readUInt(trailer + 8, 8, count) || !readUInt(trailer + 16, 8, top)
            || !readUInt(trailer + 24, 8, tableOffset))
            return false;
        if (!validWidth(offsetSize) || !validWidth(refSize) || count == 0 || count > maximumObjectCount || top >= count)
            return false;
        // The order matters: tableOffset is known to be at most `trailer` before it is subtracted,
        // otherwise the unsigned difference would wrap to a huge number and let the table run past
        // the data.
        if (tableOffset < 8 || tableOffset > quint64(trailer) || count * offsetSize > quint64(trailer) - tableOffset)
            return false;
        // All offsets are read before any object is decoded, because readRefs checks references
        // against the size of this list and an object may refer to one that comes later.
        offsets.resize(qsizetype(count));
        for (quint64 i = 0; i < count; ++i) {
            quint64 offset = 0;
            if (!readUInt(qsizetype(tableOffset + i * offsetSize), offsetSize, offset) || offset < 8
                || offset >= tableOffset)
                return false;
            offsets[qsizetype(i)] = offset;
        }
        // Objects do not overlap, so together they span no more than the bytes before the offset table. A table
        // that points many times into the same bytes would have each pointer decoded anew, multiplying the work and
        // memory of a small input many thousand times; such a list is refused.
        quint64 decoded = 0;
        objects.resize(qsizetype(count));
        // Every object is decoded, even one that nothing refers to, so a single unsupported kind
        // refuses the whole list.
        for (quint64 i = 0; i < count; ++i) {
            const quint64 at = offsets[qsizetype(i)];
            quint64 next = at;
            if (!readObject(at, tableOffset, objects[qsizetype(i)], next))
                return false;
            decoded += next - at;
            // With tableOffset 100 the budget is 92 bytes. Three entries pointing at the same 40
            // byte text add up to 40, 80, then 120, and the third is refused.
            if (decoded > tableOffset - 8)
                return false;
        }
        topObject = top;
        return true;
    }

    const Object *object(quint64 ref) const
    {
        // An index out of range gives null, which lets Unarchiver pass its notFound value through
        // here like any other reference.
        return ref < quint64(objects.size()) ? &objects[qsizetype(ref)] : nullptr;
    }
    quint64 top() const { return topObject; }

private:
    static bool validWidth(int width) { return width == 1 || width == 2 || width == 4 || width == 8; }

    // Reads big-endian, most significant byte first: the bytes 01 02 with width 2 give 0x0102 =
    // 258.
    bool readUInt(qsizetype at, int width, quint64 &out) const
    {
        if (at < 0 || width < 1 || width > 8 || at + width > bytes.size())
            return false;
        out = 0;
        for (int i = 0; i < width; ++i)
            out = (out << 8) | quint8(bytes[at + i]);
        return true;
    }

    // A count that does not fit the marker's nibble follows it as an integer object.
    bool readCount(quint64 &at, quint8 info, quint64 end, quint64 &count) const
    {
        // A nibble below 15 is the count itself. For the bytes 5F 10 14, `at` stands on 10, a one
        // byte integer, so the count is 0x14 = 20 and `at` moves on by 2 to the first content
        // byte.
        if (info != 0x0F) {
            count = info;
            return true;
        }
        if (at >= end)
            return false;
        const quint8 marker = quint8(bytes[qsizetype(at)]);
        if ((marker & 0xF0) != 0x10 || (marker & 0x0F) > 3)
            return false;
        const int width = 1 << (marker & 0x0F);
        if (at + 1 + width > end || !readUInt(qsizetype(at + 1), width, count))
            return false;
        at += 1 + width;
        // The cap keeps the callers' products small: count * refSize is at most 65536 * 8, so
        // their comparisons with the remaining bytes cannot overflow.
        return count <= quint64(maximumArchiveSize);
    }

    // Needs `at` to be no greater than `end`, since the remaining space is an unsigned difference.
    bool readRefs(quint64 at, quint64 count, quint64 end, QList<quint64> &refs) const
    {
        if (count * refSize > end - at)
            return false;
        for (quint64 i = 0; i < count; ++i) {
            quint64 ref = 0;
            if (!readUInt(qsizetype(at + i * refSize), refSize, ref) || ref >= quint64(offsets.size()))
                return false;
            refs.append(ref);
        }
        return true;
    }

    // `next` is left just past the object's last byte.
    bool readObject(quint64 at, quint64 end, Object &out, quint64 &next) const
    {
        // parse has checked that the offset lies before `end`, the start of the offset table, so
        // the marker byte itself can be read.
        const quint8 marker = quint8(bytes[qsizetype(at)]);
        const quint8 info = marker & 0x0F;
        ++at;
        switch (marker & 0xF0) {
        case 0x00:
            if (info != 0x00 && info != 0x08 && info != 0x09)
                return false;
            out = Other{};
            next = at;
            return true;
        case 0x10: {
            if (info > 3)
                return false;
            const int width = 1 << info;
            quint64 value = 0;
            if (at + width > end || !readUInt(qsizetype(at), width, value))
                return false;
            out = qint64(value);
            next = at + width;
            return true;
        }
        case 0x20:
            if (info < 2 || info > 3 || at + (1u << info) > end)
                return false;
            out = Other{};
            next = at + (1u << info);
            return true;
        case 0x40: {
            quint64 count = 0;
            if (!readCount(at, info, end, count) || count > end - at)
                return false;
            out = Other{};
            next = at + count;
            return true;
        }
        case 0x50: {
            quint64 count = 0;
            if (!readCount(at, info, end, count) || count > end - at)
                return false;
            const QByteArray ascii = bytes.mid(qsizetype(at), qsizetype(count));
            // Bytes above 0x7F are refused, so the Latin-1 conversion below only ever sees ASCII.
            for (const char c : ascii) {
                if (quint8(c) > 0x7F)
                    return false;
            }
            out = QString::fromLatin1(ascii);
            next = at + count;
            return true;
        }
        case 0x60: {
            quint64 count = 0;
            // The count is in UTF-16 units of two bytes, not in characters; a surrogate pair
            // counts as two and is appended as two QChars.
            if (!readCount(at, info, end, count) || count * 2 > end - at)
                return false;
            QString text;
            text.reserve(qsizetype(count));
            for (quint64 i = 0; i < count; ++i) {
                quint64 unit = 0;
                readUInt(qsizetype(at + 2 * i), 2, unit);
                text.append(QChar(char16_t(unit)));
            }
            out = text;
            next = at + 2 * count;
            return true;
        }
        case 0x80: {
            quint64 value = 0;
            // The nibble holds the width less one: 80 05 is the index 5 in one byte, 81 01 00 is
            // 256 in two.
            if (at + info + 1 > end || info > 7 || !readUInt(qsizetype(at), info + 1, value))
                return false;
            out = Uid{value};
            next = at + info + 1;
            return true;
        }
        case 0xA0: {
            quint64 count = 0;
            Refs refs;
            if (!readCount(at, info, end, count) || !readRefs(at, count, end, refs.refs))
                return false;
            out = refs;
            next = at + count * refSize;
            return true;
        }
        case 0xD0: {
            quint64 count = 0;
            DictRefs dict;
            // All key references come first, then all value references. With count 2 and one byte
            // references, 01 02 03 04 gives keys 1, 2 and values 3, 4. The first readRefs also
            // proves that the start of the values is not past `end`.
            if (!readCount(at, info, end, count) || !readRefs(at, count, end, dict.keys)
                || !readRefs(at + count * refSize, count, end, dict.values))
                return false;
            out = dict;
            next = at + 2 * count * refSize;
            return true;
        }
        default:
            return false;
        }
    }

    QByteArray bytes;
    int offsetSize = 0;
    int refSize = 0;
    QList<quint64> offsets;
    QList<Object> objects;
    quint64 topObject = 0;
};

// Keeps only a reference to the list, which must outlive it and must not be parsed again
// meanwhile: refsAt hands out pointers into it.
class Unarchiver {
public:
    explicit Unarchiver(const BinaryPropertyList &plist)
        : plist(plist)
    {
    }

    std::optional<QHash<QString, std::optional<QString>>> root()
    {
        const auto top = dictionary(plist.top());
        if (!top)
            return std::nullopt;
        // A missing or non-text `$archiver` gives an empty optional, which compares unequal to the
        // name and is refused too.
        if (text(top->value(QStringLiteral("$archiver"), notFound)) != QStringLiteral("NSKeyedArchiver"))
            return std::nullopt;
        const Refs *archived = refsAt(top->value(QStringLiteral("$objects"), notFound));
        const auto topEntries = dictionary(top->value(QStringLiteral("$top"), notFound));
        if (!archived || !topEntries)
            return std::nullopt;
        // archivedObject, and through it hasClass and archivedText, find nothing until this is
        // set, so it has to precede the first lookup by Uid.
        objects = archived->refs;
        const auto rootUid = uid(topEntries->value(QStringLiteral("root"), notFound));
        if (!rootUid)
            return std::nullopt;
        // Two steps lead to an object: if `root` holds Uid 1 and `$objects` lists the references
        // 5, 9, the root dictionary is property list object 9.
        const auto root = archivedObject(*rootUid);
        if (!root)
            return std::nullopt;
        const auto rootDict = dictionary(*root);
        if (!rootDict || !hasClass(*rootDict, {QStringLiteral("NSDictionary"), QStringLiteral("NSMutableDictionary")}))
            return std::nullopt;
        const Refs *keys = refsAt(rootDict->value(QStringLiteral("NS.keys"), notFound));
        const Refs *values = refsAt(rootDict->value(QStringLiteral("NS.objects"), notFound));
        if (!keys || !values || keys->refs.size() != values->refs.size())
            return std::nullopt;

        QHash<QString, std::optional<QString>> result;
        for (qsizetype i = 0; i < keys->refs.size(); ++i) {
            const auto keyRef = uidAt(keys->refs[i]);
            const auto valueRef = uidAt(values->refs[i]);
            if (!keyRef || !valueRef)
                return std::nullopt;
            const auto keyObject = archivedObject(*keyRef);
            const auto keyText = keyObject ? archivedText(*keyObject) : std::nullopt;
            if (!keyText)
                return std::nullopt;
            const auto valueObject = archivedObject(*valueRef);
            if (!valueObject)
                return std::nullopt;
            // A value that is no text is stored as none and its key stays in the result. When a
            // key occurs twice, the later value replaces the earlier.
            result.insert(*keyText, archivedText(*valueObject));
        }
        return result;
    }

private:
    // Larger than any object count parse accepts, so looking up a missing key ends in a null
    // object instead of needing its own check.
    static constexpr quint64 notFound = ~quint64(0);

    // Built once per object: many references may lead to one dictionary (every text of an archive names the same
    // class), and rebuilding it for each would multiply the work by the number of references.
    std::optional<QHash<QString, quint64>> dictionary(quint64 ref) const
    {
        const auto known = dictionaries.constFind(ref);
        if (known != dictionaries.constEnd())
            return *known;
        const Object *object = plist.object(ref);
        const DictRefs *dict = object ? std::get_if<DictRefs>(object) : nullptr;
        std::optional<QHash<QString, quint64>> entries;
        if (dict) {
            entries.emplace();
            // One key that is not a text discards the whole dictionary, and the loop condition
            // then stops at the emptied optional.
            for (qsizetype i = 0; i < dict->keys.size() && entries; ++i) {
                if (const auto key = text(dict->keys[i]))
                    entries->insert(*key, dict->values[i]);
                else
                    entries.reset();
            }
        }
        // Failures are remembered as well, so a reference that is no dictionary is not examined
        // again.
        dictionaries.insert(ref, entries);
        return entries;
    }

    std::optional<QString> text(quint64 ref) const
    {
        const Object *object = plist.object(ref);
        const QString *value = object ? std::get_if<QString>(object) : nullptr;
        return value ? std::optional<QString>(*value) : std::nullopt;
    }

    const Refs *refsAt(quint64 ref) const
    {
        const Object *object = plist.object(ref);
        return object ? std::get_if<Refs>(object) : nullptr;
    }

    std::optional<quint64> uid(quint64 ref) const
    {
        const Object *object = plist.object(ref);
        const Uid *value = object ? std::get_if<Uid>(object) : nullptr;
        return value ? std::optional<quint64>(value->value) : std::nullopt;
    }

    std::optional<quint64> uidAt(quint64 ref) const { return uid(ref); }

    // An archived object's own object in the property list.
    std::optional<quint64> archivedObject(quint64 index) const
    {
        if (index >= quint64(objects.size()))
            return std::nullopt;
        return objects[qsizetype(index)];
    }

    // `$class` is a Uid leading to a dictionary in `$objects`, whose `$classname` is a plain text.
    // A break anywhere in that chain counts as no match.
    bool hasClass(const QHash<QString, quint64> &entries, const QStringList &names) const
    {
        const auto classUid = uid(entries.value(QStringLiteral("$class"), notFound));
        const auto classRef = classUid ? archivedObject(*classUid) : std::nullopt;
        const auto classDict = classRef ? dictionary(*classRef) : std::nullopt;
        if (!classDict)
            return false;
        const auto name = text(classDict->value(QStringLiteral("$classname"), notFound));
        return name && names.contains(*name);
    }

    // A text is stored plainly, or as an NSString object holding it under "NS.string".
    std::optional<QString> archivedText(quint64 ref) const
    {
        if (auto plain = text(ref)) {
            // The archive's marker for a null object is itself a plain text, so it has to be
            // caught before plain texts are returned.
            if (*plain == QLatin1String("$null"))
                return std::nullopt;
            return plain;
        }
        const auto dict = dictionary(ref);
        if (!dict || !hasClass(*dict, {QStringLiteral("NSString"), QStringLiteral("NSMutableString")}))
            return std::nullopt;
        // The text is referred to directly here, not through a Uid, hence text() and not
        // archivedObject().
        return text(dict->value(QStringLiteral("NS.string"), notFound));
    }

    const BinaryPropertyList &plist;
    QList<quint64> objects;
    mutable QHash<quint64, std::optional<QHash<QString, quint64>>> dictionaries;
};

} // namespace

namespace KeyedArchive {

std::optional<QHash<QString, std::optional<QString>>> rootDictionary(const QByteArray &archive)
{
    BinaryPropertyList plist;
    if (!plist.parse(archive))
        return std::nullopt;
    return Unarchiver(plist).root();
}

std::optional<QString> textEntry(const QByteArray &archive, const QString &key)
{
    const auto root = rootDictionary(archive);
    if (!root)
        return std::nullopt;
    // A missing key, a value that is no text and an unreadable archive all come out as none; a
    // caller that must tell them apart needs rootDictionary.
    return root->value(key, std::nullopt);
}

} // namespace KeyedArchive
