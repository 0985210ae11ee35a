#pragma once

#include "Core/Model/User.h"
#include "Core/Store/Store.h"

#include <QList>

#include <optional>

// The logged-in relative and the family contacts: kept in memory for readers and mirrored in the store under
// "currentUser" and "contacts". After a write the memory copy is what the store then holds.
class Store::User {
public:
    using UserPtr = std::shared_ptr<::User>;

    static UserPtr current();
    // Stores the user (none as null), reads it back and posts userUpdate with it.
    static void setCurrent(const UserPtr &user);

    static QList<UserPtr> list();
    static void setList(const QList<UserPtr> &users);

    // The first contact with the id; none for no id.
    static UserPtr from(std::optional<qint64> id);
    // Removes the first contact with the id; nothing is written when none has it.
    static void remove(std::optional<qint64> id);

    // The tablet users among the contacts, and the others (relatives and those without a role).
    static QList<UserPtr> starred();
    static QList<UserPtr> unstarred();
    // Tablet users the logged-in relative may edit.
    static bool isEditorForGrandma();
    static QList<UserPtr> editableGrandmas();

    // Forgets both memory copies; the next read loads them from the store. Logout uses it.
    static void clearMemory();
};
