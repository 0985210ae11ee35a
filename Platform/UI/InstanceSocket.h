#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QObject;

// One running instance per person: a Unix-domain socket that later starts hand their link to, one line each.
namespace InstanceSocket {

// The socket file's path; a name without a folder lives in the temporary folder.
QByteArray path(const QString &serverName);

// Listens at the path and hands every line a connection sends to onLine, on this thread. A socket file no program
// listens on any more is taken over; a running program's is not. privateFolder: no one else can enter the folder, so
// the socket is made at its place directly; elsewhere it is made closed to others before it gets its name. The
// returned object (owned by parent) removes its socket file when it goes, unless a newer one has taken its place;
// null when the path cannot be listened on.
QObject *listen(QObject *parent, const QByteArray &path, bool privateFolder,
                std::function<void(const QByteArray &line)> onLine);

// Sends the bytes to the program listening at the path; true when one of this person's took the connection.
// Waits at most a second for a program that does not take the connection or the bytes.
bool send(const QByteArray &path, const QByteArray &bytes);

} // namespace InstanceSocket
