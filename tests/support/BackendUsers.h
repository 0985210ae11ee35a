#pragma once

#include "Core/API/Coding/JSONCoding.h"
#include "Core/Model/User.h"
#include "tests/e2e-support/E2EBackend.h"
#include "tools/devbackend/DevBackend.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

// The demo tablet user as the local backend's family list gives it to the signed-in relative, photo included.
inline UserPtr tabletUser(E2EBackend &backend)
{
    const QJsonArray grandmas =
        backend.post("/connect/grandmas_list", {}, backend.session()).json.value("grandmas").toArray();
    for (const QJsonValue &each : grandmas)
        if (each.toObject().value("id").toInteger() == DevBackend::Demo::tabletUserId)
            if (auto user = JSONDecoder::apiDecoder().decode<UserPtr>(QJsonDocument(each.toObject()).toJson()))
                return user.value();
    ADD_FAILURE() << "no tablet user";
    return nullptr;
}
