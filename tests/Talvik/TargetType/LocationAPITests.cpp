/*
 * Runs one search per case against the local server, each with a different reply, and compares the
 * decoded place names or the failure with what the case expects. The requests are left to add up,
 * and after the loop their number is checked, along with the term and session of the first. The
 * term has blanks on both sides, so trimming on the way would show.
 */
#include "Talvik/Response/Location/LocationResponse.h"
#include "Talvik/TargetType/LocationAPI.h"
#include "tests/support/APITest.h"
#include "tests/support/TestRequests.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

namespace {

using LocationAPITest = APITest;

// The term goes out as typed, blanks included; the places come back in the server's order; a reply without
// "results", or with one place the app cannot read, is a failure.
TEST_F(LocationAPITest, SearchSendsTheTermAsTypedAndKeepsTheOrder)
{
    struct Case {
        QByteArray body;
        // nullopt expects a failure, while an empty list expects a success with no places.
        std::optional<QStringList> places;
    };
    const Case cases[] = {
        {R"({"result":1000,"results":[{"id":9,"display":"Oslo, Europe","timezone":"Europe/Oslo"},
            {"id":2,"display":"Osaka, Asia","timezone":"Asia/Tokyo"}]})",
         QStringList({"Oslo, Europe", "Osaka, Asia"})},
        {R"({"result":1000,"results":[]})", QStringList()},
        {R"({"result":1000})", std::nullopt},
        {R"({"result":1000,"results":[{"id":"9","display":"Oslo","timezone":"Europe/Oslo"}]})", std::nullopt},
    };
    for (const Case &c : cases) {
        server.on("/location/search", TestServer::Reply{200, c.body});
        std::optional<Platform::Result<LocationResponse, Platform::RequestError>> got;
        testRequests().request<LocationResponse>(
            LocationAPIConsumer().locationApiProvider(), LocationAPI::search(QStringLiteral("  Os ")), nullptr,
            [&](Platform::Result<LocationResponse, Platform::RequestError> r) { got = std::move(r); });
        ASSERT_TRUE(waitUntil([&] { return got.has_value(); }));
        // Stops the test on a mismatch, so value() below is not read from a failed result.
        ASSERT_EQ(got->isSuccess(), c.places.has_value()) << c.body.constData();
        if (c.places) {
            QStringList names;
            for (const Location &place : got->value().results)
                names << place.display;
            EXPECT_EQ(names, *c.places);
        }
    }
    const auto sent = server.requests("/location/search");
    // One request per case, as the log is not cleared between them.
    ASSERT_EQ(sent.size(), 4);
    EXPECT_EQ(sent[0].form, (QList<std::pair<QString, QString>>{{"term", "  Os "}}));
    EXPECT_EQ(sent[0].header("x-auth-session"), "session-abc");
}

} // namespace
