/*
 * Drives Paging through tables of appended cursors and checks after every step whether another
 * load is allowed and which cursor is last. The steps of a case share one Paging, so each
 * expectation depends on the appends before it. A separate check covers construction without a
 * start date.
 */
#include "Talvik/Feed/Paging.h"

#include <gtest/gtest.h>

// The cursor history: each step appends a date (or none) and the list may ask again only while the last two differ.
TEST(Paging, OnlyTheLastTwoCursorsDecide)
{
    const QDateTime d1(QDate(2024, 5, 3), QTime(10, 0), Qt::UTC);
    const QDateTime d2(QDate(2024, 5, 2), QTime(10, 0), Qt::UTC);
    const QDateTime d3(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC);
    struct Step {
        std::optional<QDateTime> append;
        bool willLoadMore;
        std::optional<QDateTime> last;
    };
    struct Case {
        const char *name;
        std::optional<QDateTime> start;
        QList<Step> steps;
    };
    // The none case runs d1, d2, none, d2 and expects true, true, false: the none isn't recorded,
    // so the second d2 still meets the first.
    const QList<Case> cases = {
        {"repeat ends", d1, {{d1, false, d1}}},
        {"new cursor resumes", d1, {{d2, true, d2}, {d2, false, d2}, {d3, true, d3}}},
        {"none changes nothing", d1, {{d2, true, d2}, {std::nullopt, true, d2}, {d2, false, d2}}},
        {"a millisecond apart differs", d1, {{d1.addMSecs(1), true, d1.addMSecs(1)}}},
        {"same instant in another zone is the same", d1, {{d1.toOffsetFromUtc(7200), false, d1}}},
    };
    for (const Case &c : cases) {
        Paging paging(c.start);
        EXPECT_TRUE(paging.willLoadMore()) << c.name;
        for (const Step &step : c.steps) {
            paging.append(step.append);
            EXPECT_EQ(paging.willLoadMore(), step.willLoadMore) << c.name;
            EXPECT_EQ(paging.last(), step.last) << c.name;
        }
    }

    // Read before construction, so a start taken from the clock can't be earlier.
    const QDateTime before = QDateTime::currentDateTimeUtc();
    Paging fresh(std::nullopt);
    ASSERT_TRUE(fresh.last());
    EXPECT_GE(*fresh.last(), before);
    EXPECT_TRUE(fresh.willLoadMore());
}
