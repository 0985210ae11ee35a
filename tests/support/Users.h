#pragma once

#include "Core/API/Coding/JSONCoding.h"
#include "Core/Model/User.h"

#include <gtest/gtest.h>

#include <QByteArray>

// A user decoded from the backend's JSON; a text that does not decode fails the test and gives no user.
inline UserPtr user(const char *json)
{
    auto decoded = JSONDecoder::apiDecoder().decode<UserPtr>(QByteArray(json));
    EXPECT_TRUE(decoded.isSuccess()) << json;
    return decoded.isSuccess() ? decoded.value() : nullptr;
}
