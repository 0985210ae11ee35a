#pragma once

// A contacts reply as the server sends it, of `count` generated relatives, each with a photo key and a place of
// its own; the first two are tablet users.
#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace ContactsBench {

inline QByteArray contactsReply(int count)
{
    QJsonArray contacts;
    for (int i = 0; i < count; ++i)
        contacts.append(QJsonObject{
            {"id", 2000 + i},
            {"firstname", QStringLiteral("Guest%1").arg(i)},
            {"lastname", "Generated"},
            {"name", QStringLiteral("Guest%1 Generated").arg(i)},
            {"email", QStringLiteral("guest%1@family.example").arg(i)},
            {"role", i < 2 ? "grandma" : "companion"},
            {"language", "en-US"},
            {"modifier", "demo"},
            {"media_key", QStringLiteral("guest-photo-%1").arg(i)},
            {"location", QJsonObject{{"id", 100 + i % 40}, {"display", "Oslo, Europe"}, {"timezone", "Europe/Oslo"}}},
            {"weather", QJsonObject{{"temp_f", QString::number(40 + i % 50)}, {"condition", "cloudy"}}},
        });
    return QJsonDocument(QJsonObject{{"result", 1000}, {"contacts", contacts}}).toJson(QJsonDocument::Compact);
}

} // namespace ContactsBench
