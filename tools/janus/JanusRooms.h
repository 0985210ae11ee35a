#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

namespace DevJanus {

// Makes and destroys video rooms on the media server through its API, with the admin key for making and the room's
// secret for destroying. Blocking; for the backend's request threads and for tests. Keys, secrets and tokens never
// appear in its error texts.
//
// Its requests go over sessions of the API that it keeps, each with its plug-in handle and its connection, so that a
// request is one round trip rather than four; a session the server has forgotten (timed out, restarted) is made
// again. Requests made side by side use sessions of their own. Copies share the sessions, which the last of them
// lets go of.
class Rooms {
public:
    Rooms(QUrl url, QString adminKey);

    // A room that admits only the given tokens; it tells its participants who joins and leaves.
    bool create(const QString &room, const QString &secret, const QStringList &tokens, QString *error) const;
    bool destroy(const QString &room, const QString &secret, QString *error) const;
    // Starts or stops recording every publisher of the room; only the room's secret may.
    bool record(const QString &room, const QString &secret, bool on, QString *error) const;
    bool exists(const QString &room) const;
    // The names of the participants in the room; none when the room is gone or the server cannot be reached, which
    // `reached` tells apart.
    std::optional<QStringList> participants(const QString &room, bool *reached = nullptr) const;

    struct Lines;

private:
    QString adminKey;
    std::shared_ptr<Lines> lines;
};

} // namespace DevJanus
