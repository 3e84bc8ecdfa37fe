#include "console/engine/TpDataBase.h"

#include "console/engine/PlanLine.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

constexpr int kMonday = 1;
constexpr int kTuesday = 2;
constexpr int kSunday = 7;

TEST(DueTest, ComparesTheDayAndTheTimeAsWholeNumbers) {
    struct Case {
        const char* line;
        int weekday;
        int hour;
        int minute;
        bool due;
    };
    const Case cases[] = {
        {"1#SALES,1,0,0,0,0,0,0,0,07,30", kMonday, 7, 30, true},
        {"1#SALES,1,0,0,0,0,0,0,0,7,30", kMonday, 7, 30, true},    // "7" and "07" agree
        {"1#SALES,1,0,0,0,0,0,0,0,07,5", kMonday, 7, 5, true},     // "5" and "05" agree
        {"1#SALES,1,0,0,0,0,0,0,0,07,30", kTuesday, 7, 30, false}, // day flag off
        {"1#SALES,1,0,0,0,0,0,0,0,07,30", kMonday, 19, 30, false},
        {"1#SALES,1,0,0,0,0,0,0,0,07,30", kMonday, 7, 31, false},
        {"1#SALES,0,0,0,0,0,0,0,1,07,30", kMonday, 7, 30, false}, // Daily alone is never due
        {"1#SALES,0,0,0,0,0,0,1,0,00,00", kSunday, 0, 0, true},
        {"1#SALES,1,0,0,0,0,0,0,0,ab,30", kMonday, 7, 30, false}, // not a number
        {"1#SALES,1,0,0,0,0,0,0,0,07,", kMonday, 7, 0, false},    // placeholder
        {"1#SALES,1,0,0,0,0,0,0,0,24,00", kMonday, 0, 0, false},  // out of range
        {"1#SALES,1,0,0,0,0,0,0,0,07,60", kMonday, 8, 0, false},
        {"1#SALES,1,0,0,0,0,0,0,0, 7,30", kMonday, 7, 30, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ParsePlanLine(c.line, 0).isDueAt(c.weekday, c.hour, c.minute), c.due);
    }
}

TEST(DueTest, EmptyPlanHasNoFlagAndTheTimeZero) {
    EXPECT_TRUE(ParsePlanLine("1#DB,0,0,0,0,0,0,0,0,00,00", 0).isEmpty());
    EXPECT_TRUE(ParsePlanLine("", 0).isEmpty()); // placeholder
    EXPECT_FALSE(ParsePlanLine("1#DB,0,0,0,0,0,0,0,1,00,00", 0).isEmpty());
    EXPECT_FALSE(ParsePlanLine("1#DB,0,0,0,0,0,0,1,0,00,00", 0).isEmpty());
    EXPECT_FALSE(ParsePlanLine("1#DB,0,0,0,0,0,0,0,0,00,0", 0).isEmpty());
}

} // namespace
} // namespace korvane
