#include "platform/Clock.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(LocalTime, RoundTripsAndNamesTheIsoWeekday) {
    struct Case {
        LocalTime local;
        int weekday;
    };
    const Case cases[] = {
        {{2006, 3, 15, 14, 30, 5}, 3},   // a Wednesday
        {{2006, 3, 19, 0, 0, 0}, 7},     // a Sunday
        {{2026, 12, 28, 23, 59, 59}, 1}, // a Monday
    };
    for (const Case& c : cases) {
        LocalTime expected = c.local;
        expected.weekday = c.weekday;
        EXPECT_EQ(toLocalTime(fromLocalTime(c.local)), expected);
    }
}

TEST(ManualClock, IsSetAndAdvancedByTheTest) {
    ManualClock clock(LocalTime{2006, 3, 15, 14, 30, 5});
    clock.advance(std::chrono::seconds(55));
    const LocalTime now = clock.localNow();
    EXPECT_EQ(now.hour, 14);
    EXPECT_EQ(now.minute, 31);
    EXPECT_EQ(now.second, 0);
}

} // namespace
} // namespace korvane
