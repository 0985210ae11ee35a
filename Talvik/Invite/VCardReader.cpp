#include "Talvik/Invite/VCardReader.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

// One logical line, split: the property name in upper case without its group, the parameters as written, and the
// raw value.
struct Property {
    QByteArray name;
    QByteArray parameters;
    QByteArray value;
};

// The properties a card is read for; any other is passed over, continuation lines included.
bool isKept(const QByteArray &name)
{
    return name == "N" || name == "FN" || name == "EMAIL" || name == "TEL" || name == "BDAY" || name == "BEGIN"
           || name == "END";
}

// The name of the property a line starts, in upper case and without its group ("item1.EMAIL" is EMAIL).
QByteArray nameOf(const QByteArray &line)
{
    qsizetype end = 0;
    while (end < line.size() && line[end] != ';' && line[end] != ':')
        ++end;
    QByteArray name = line.left(end).trimmed().toUpper();
    if (const qsizetype dot = name.lastIndexOf('.'); dot >= 0)
        name = name.mid(dot + 1);
    return name;
}

std::optional<Property> split(const QByteArray &line)
{
    // The value starts at the first colon outside a quoted parameter value.
    bool quoted = false;
    qsizetype colon = -1;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == ':' && !quoted) {
            colon = i;
            break;
        }
    }
    if (colon <= 0)
        return std::nullopt;
    const QByteArray head = line.left(colon);
    const qsizetype semicolon = head.indexOf(';');
    Property property;
    property.name = nameOf(head);
    if (property.name.isEmpty())
        return std::nullopt;
    property.parameters = semicolon >= 0 ? head.mid(semicolon + 1).toUpper() : QByteArray();
    property.value = line.mid(colon + 1);
    return property;
}

bool isQuotedPrintable(const QByteArray &parameters)
{
    return parameters.contains("QUOTED-PRINTABLE");
}

// The head of a logical line that grows line by line: its value starts at the first colon outside a quoted parameter
// value, as split() reads it. Only the bytes added since the last scan are looked at.
struct Head {
    qsizetype colon = -1;
    bool quotedPrintable = false;

    void scan(const QByteArray &logical)
    {
        if (colon >= 0)
            return;
        for (; scanned < logical.size(); ++scanned) {
            if (logical[scanned] == '"') {
                quoted = !quoted;
            } else if (logical[scanned] == ':' && !quoted) {
                colon = scanned;
                quotedPrintable = isQuotedPrintable(logical.left(colon).toUpper());
                return;
            }
        }
    }

private:
    qsizetype scanned = 0;
    bool quoted = false;
};

QByteArray decodeQuotedPrintable(const QByteArray &value)
{
    QByteArray out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == '=' && i + 2 < value.size()) {
            bool ok = false;
            const int byte = value.mid(i + 1, 2).toInt(&ok, 16);
            if (ok) {
                out.append(char(byte));
                i += 2;
                continue;
            }
        }
        if (value[i] == '=' && i == value.size() - 1)
            break;
        out.append(value[i]);
    }
    return out;
}

// The value as text in the card's character set (UTF-8 unless the line names another one it knows).
QString textOf(const Property &property)
{
    const QByteArray bytes =
        isQuotedPrintable(property.parameters) ? decodeQuotedPrintable(property.value) : property.value;
    const qsizetype at = property.parameters.indexOf("CHARSET=");
    if (at >= 0) {
        QByteArray charset = property.parameters.mid(at + 8);
        for (const char stop : {';', ':', ','})
            if (const qsizetype end = charset.indexOf(stop); end >= 0)
                charset = charset.left(end);
        charset.replace('"', "");
        QStringDecoder decoder(charset.constData());
        if (decoder.isValid())
            return decoder.decode(bytes);
    }
    return QString::fromUtf8(bytes);
}

// The components of a structured value, split at unescaped semicolons and unescaped.
QStringList components(const QString &value)
{
    QStringList parts;
    QString current;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == QLatin1Char('\\') && i + 1 < value.size()) {
            const QChar next = value[++i];
            current += (next == QLatin1Char('n') || next == QLatin1Char('N')) ? QChar(QLatin1Char('\n')) : next;
        } else if (c == QLatin1Char(';')) {
            parts << current;
            current.clear();
        } else {
            current += c;
        }
    }
    parts << current;
    return parts;
}

QString unescaped(const QString &value)
{
    return components(value).join(QLatin1Char(';')).trimmed();
}

std::optional<QDate> birthdayOf(const QString &value)
{
    // A day with a time ("1950-02-28T00:00:00Z") keeps the day as written.
    const QString day = value.trimmed().section(QLatin1Char('T'), 0, 0);
    for (const char *form : {"yyyy-MM-dd", "yyyyMMdd"}) {
        const QDate date = QDate::fromString(day, QLatin1String(form));
        if (date.isValid())
            return date;
    }
    return std::nullopt;
}

// What one card has gathered so far.
struct Card {
    VCardContact contact;
    std::optional<QString> formattedName;
    bool hasStructuredName = false;

    void take(const Property &property)
    {
        const QByteArray &name = property.name;
        if (name == "N" && !hasStructuredName) {
            const QStringList parts = components(textOf(property));
            contact.familyName = parts.value(0).trimmed();
            contact.givenName = parts.value(1).trimmed();
            hasStructuredName = !contact.familyName.isEmpty() || !contact.givenName.isEmpty();
        } else if (name == "FN" && !formattedName) {
            formattedName = unescaped(textOf(property));
        } else if (name == "EMAIL" && !contact.email) {
            const QString email = unescaped(textOf(property));
            if (!email.isEmpty())
                contact.email = email.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive) ? email.mid(7) : email;
        } else if (name == "TEL" && !contact.phone) {
            const QString phone = unescaped(textOf(property));
            if (!phone.isEmpty())
                contact.phone = phone.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive) ? phone.mid(4) : phone;
        } else if (name == "BDAY" && !contact.birthday) {
            contact.birthday = birthdayOf(textOf(property));
        }
    }

    std::optional<VCardContact> finished() const
    {
        VCardContact out = contact;
        if (!hasStructuredName && formattedName && !formattedName->isEmpty()) {
            // "Ola Nordmann" gives Ola and Nordmann; a single word is a first name.
            const qsizetype space = formattedName->lastIndexOf(QLatin1Char(' '));
            out.givenName = space < 0 ? *formattedName : formattedName->left(space).trimmed();
            out.familyName = space < 0 ? QString() : formattedName->mid(space + 1).trimmed();
        }
        if (out.givenName.isEmpty() && out.familyName.isEmpty() && !out.email)
            return std::nullopt;
        return out;
    }
};

} // namespace

QString VCardContact::displayName() const
{
    const QString name = QStringList{givenName, familyName}.join(QLatin1Char(' ')).trimmed();
    return name.isEmpty() ? email.value_or(QString()) : name;
}

QList<VCardContact> VCardReader::read(const QByteArray &text)
{
    QList<VCardContact> contacts;
    std::optional<Card> card;
    QByteArray logical;
    bool keeping = false;
    bool softBreak = false;
    // Where the logical line's value starts, found once: each physical line is looked at only for what it adds, so
    // that a value of many soft breaks behind a long head costs no more than its bytes.
    Head head;

    const auto finishLine = [&] {
        if (!keeping || logical.isEmpty())
            return;
        const std::optional<Property> property = split(logical);
        logical.clear();
        if (!property)
            return;
        if (property->name == "BEGIN" && property->value.trimmed().toUpper() == "VCARD") {
            card.emplace();
        } else if (property->name == "END" && property->value.trimmed().toUpper() == "VCARD") {
            if (card)
                if (const auto contact = card->finished())
                    contacts << *contact;
            card.reset();
        } else if (card) {
            card->take(*property);
        }
    };

    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        QByteArray line = text.mid(start, end - start);
        start = end + 1;
        if (line.endsWith('\r'))
            line.chop(1);
        const bool folded = !line.isEmpty() && (line[0] == ' ' || line[0] == '\t');
        if (folded || softBreak) {
            // The rest of the line before, unless that line is passed over.
            if (keeping)
                logical += folded ? line.mid(1) : line;
        } else {
            finishLine();
            logical.clear();
            head = Head();
            keeping = isKept(nameOf(line));
            if (keeping)
                logical = line;
        }
        if (keeping)
            head.scan(logical);
        // A quoted-printable value of version 2.1 goes on after a line that ends in "=".
        softBreak = keeping && head.colon > 0 && line.endsWith('=') && head.quotedPrintable;
        if (softBreak)
            logical.chop(1);
    }
    finishLine();
    return contacts;
}

VCardReader::Outcome VCardReader::readFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        return {{}, Failure::unreadable};
    if (info.size() > maximumFileSize)
        return {{}, Failure::tooLarge};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, Failure::unreadable};
    // At most one byte past the limit, in case the file grew since it was looked at.
    const QByteArray text = file.read(maximumFileSize + 1);
    if (text.size() > maximumFileSize)
        return {{}, Failure::tooLarge};
    return {read(text), std::nullopt};
}
