#pragma once

#include "Core/API/Coding/JSONCoding.h"
#include "tests/e2e-support/E2EBackend.h"

#include <gtest/gtest.h>

// A freshly seeded backend and a session of the demo relative.
class BackendFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(backend.isRunning()) << qPrintable(backend.error());
        session = backend.session();
    }

    E2EBackend::Reply call(const QString &path, const E2EBackend::Form &form = {})
    {
        return backend.post(path, form, session);
    }

    // The value read the way the app reads replies.
    template <typename T>
    static Platform::Result<T, DecodingError> decode(const QJsonValue &value)
    {
        return JSONDecoder::apiDecoder().decode<T>(value);
    }

    E2EBackend backend;
    QString session;
};
