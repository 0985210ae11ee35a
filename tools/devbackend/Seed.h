#pragma once

#include "tools/devbackend/BackendImpl.h"

#include <QDir>
#include <QJsonObject>
#include <QList>

#include <optional>

// The demo family a fresh backend starts with, generated on the spot: the tablet user, the relative who logs in
// (password and login link), two more relatives, about 45 posts over six weeks with drawn photos, a short video and
// a voice comment (when ffmpeg is there), comments, notifications of every kind, a linked account and an invite.
namespace DevBackend::Seed {

bool demoFamily(Server::Impl &backend, QString *error);
// Removes what the backend made in the data folder: database, media, renditions.
void clear(const QDir &data);

QString passwordHash(const QString &salt, const QString &password);
// The places /location/search finds and /user/set_profile accepts by id, in a fixed order: the family's four, one
// whose zone no system knows, then one per zone of the system's list.
const QList<QJsonObject> &places();
std::optional<QJsonObject> location(qint64 id);
// Makes two users each other's contacts.
void connect(Server::Impl &backend, qint64 a, qint64 b);

} // namespace DevBackend::Seed
