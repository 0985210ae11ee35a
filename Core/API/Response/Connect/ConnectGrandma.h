#pragma once

#include "Core/Model/User.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

// A tablet user as the daily activity sees one: the user plus the tablet's time-zone id and when the tablet last
// delivered its activity. The contact details come from the stored contacts, not from the list reply.
class ConnectGrandma : public User {
public:
    // A `timezone` or `last_sync` that does not read leaves that field absent: one bad tablet must not hide the
    // others of the list.
    explicit ConnectGrandma(const Decoder &decoder);

    std::optional<QString> timezone;
    std::optional<QDateTime> lastSync;

    // Takes e-mail, phones and call mode from the stored contact with this id; all absent when there is none.
    void refresh();
};

using ConnectGrandmaPtr = std::shared_ptr<ConnectGrandma>;

template <>
struct Coding<std::shared_ptr<ConnectGrandma>> {
    static std::shared_ptr<ConnectGrandma> decode(const Decoder &decoder)
    {
        return std::make_shared<ConnectGrandma>(decoder);
    }
};
