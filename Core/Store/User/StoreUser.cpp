/*
 * Keeps one copy of the current user and one of the contact list for the whole process, each
 * loaded from the store at its first read. A setter writes to the store, reads the value back and
 * replaces the copy under the shared lock. The lookups, the filters and the removal all start from
 * list(), so they work on the same cached contacts.
 */
#include "Core/Store/User/StoreUser.h"

#include "Core/Module/Notification/Notifiable.h"
#include "Core/Module/Notification/NotificationName.h"

#include <QMutex>

namespace {

using UserPtr = Store::User::UserPtr;

QMutex lock;
// Empty means not loaded yet; a null pointer inside is a loaded answer, so later reads return it
// without going to the store again.
std::optional<UserPtr> currentCopy;
std::optional<QList<UserPtr>> listCopy;

UserPtr readCurrent()
{
    return Store::current().object<UserPtr>(CachingKey::currentUser(), nullptr);
}

QList<UserPtr> readList()
{
    return Store::current().object<QList<UserPtr>>(CachingKey::contacts(), {});
}

bool isGrandma(const UserPtr &user)
{
    return user->role() == UserRole::grandma;
}

} // namespace

UserPtr Store::User::current()
{
    // Held across the store read, so two first readers load once. QMutex is not recursive: nothing
    // run under it may call current() or list().
    QMutexLocker locker(&lock);
    if (!currentCopy)
        currentCopy = readCurrent();
    return *currentCopy;
}

void Store::User::setCurrent(const UserPtr &user)
{
    Store::current().setObject(user, CachingKey::currentUser());
    UserPtr stored = readCurrent();
    {
        QMutexLocker locker(&lock);
        currentCopy = stored;
    }
    // Posted after the lock is released, so an observer that runs during the post can call
    // current() without a deadlock.
    NotificationCenterExt::post(NotificationNameExt::userUpdate(), stored);
}

QList<UserPtr> Store::User::list()
{
    QMutexLocker locker(&lock);
    if (!listCopy)
        listCopy = readList();
    return *listCopy;
}

void Store::User::setList(const QList<UserPtr> &users)
{
    Store::current().setObject(users, CachingKey::contacts());
    QList<UserPtr> stored = readList();
    QMutexLocker locker(&lock);
    listCopy = std::move(stored);
}

UserPtr Store::User::from(std::optional<qint64> id)
{
    if (!id)
        return nullptr;
    return ::User::findAuthor(list(), *id);
}

void Store::User::remove(std::optional<qint64> id)
{
    if (!id)
        return;
    QList<UserPtr> users = list();
    const auto found = std::find_if(users.begin(), users.end(), [&](const UserPtr &user) { return user->id() == *id; });
    if (found == users.end())
        return;
    users.erase(found);
    setList(users);
}

QList<UserPtr> Store::User::starred()
{
    QList<UserPtr> result;
    for (const UserPtr &user : list()) {
        if (isGrandma(user))
            result.append(user);
    }
    return result;
}

QList<UserPtr> Store::User::unstarred()
{
    QList<UserPtr> result;
    for (const UserPtr &user : list()) {
        if (!isGrandma(user))
            result.append(user);
    }
    return result;
}

bool Store::User::isEditorForGrandma()
{
    return !editableGrandmas().isEmpty();
}

QList<UserPtr> Store::User::editableGrandmas()
{
    QList<UserPtr> result;
    for (const UserPtr &user : list()) {
        if (user->hasEditor() && isGrandma(user))
            result.append(user);
    }
    return result;
}

void Store::User::clearMemory()
{
    QMutexLocker locker(&lock);
    currentCopy.reset();
    listCopy.reset();
}

bool User::isEditable() const
{
    const UserPtr current = Store::User::current();
    // Compared by id, since the current user and the contacts are decoded separately and are
    // different objects for the same person.
    return current && current->id() == id();
}
