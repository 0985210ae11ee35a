/*
 * Keeps two maps keyed by chat ID, one for the room handed to callers and one for its secret,
 * filled together on open and emptied together on close. A room is stored only after the server
 * has created it. The mutex guards the maps alone and is not held during server calls, so a slow
 * server does not block lookups.
 */
#include "tools/janus/VideochatRooms.h"

#include <QRandomGenerator>

namespace DevJanus {

namespace {

// 32 random bytes, URL-safe: tokens and secrets nobody can guess.
QString randomText()
{
    QByteArray bytes(32, Qt::Uninitialized);
    // fillRange counts 32-bit words, so 32 bytes are 8 words; a length not divisible by 4 would
    // leave its last bytes uninitialized.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

} // namespace

VideochatRooms::VideochatRooms(QUrl url, QString adminKey, std::function<void(const QString &secret)> secretMade)
    : rooms(std::move(url), std::move(adminKey))
    , secretMade(std::move(secretMade))
{
}

std::optional<VideochatRooms::Room> VideochatRooms::open(const QString &chatID, const QList<int> &participants,
                                                         QString *error)
{
    Room made;
    // 16 characters of 6 bits each keep 96 random bits in the name.
    made.session = QStringLiteral("chat-") + randomText().left(16);
    QStringList tokens;
    for (int participant : participants) {
        const QString token = randomText();
        made.tokens.insert(participant, token);
        tokens.append(token);
    }
    const QString secret = randomText();
    // Runs before the create call, so it also hears secrets of rooms the server then refuses.
    if (secretMade)
        secretMade(secret);
    if (!rooms.create(made.session, secret, tokens, error))
        return std::nullopt;
    QMutexLocker guard(&lock);
    byChat.insert(chatID, made);
    secrets.insert(chatID, secret);
    return made;
}

std::optional<VideochatRooms::Room> VideochatRooms::room(const QString &chatID) const
{
    QMutexLocker guard(&lock);
    const auto found = byChat.constFind(chatID);
    return found == byChat.constEnd() ? std::nullopt : std::optional(*found);
}

bool VideochatRooms::record(const QString &chatID, QString *error)
{
    QString session;
    QString secret;
    {
        QMutexLocker guard(&lock);
        if (!byChat.contains(chatID)) {
            if (error)
                *error = QStringLiteral("the call has no room");
            return false;
        }
        session = byChat.value(chatID).session;
        secret = secrets.value(chatID);
    }
    return rooms.record(session, secret, true, error);
}

void VideochatRooms::close(const QString &chatID)
{
    QString session;
    QString secret;
    {
        QMutexLocker guard(&lock);
        if (!byChat.contains(chatID))
            return;
        // Taking both entries under one lock lets only one of two concurrent closes reach destroy.
        session = byChat.take(chatID).session;
        secret = secrets.take(chatID);
    }
    rooms.destroy(session, secret, nullptr);
}

} // namespace DevJanus
