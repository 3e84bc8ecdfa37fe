#include "console/engine/PlanLine.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

using Days = std::array<bool, 7>;
constexpr Days kWorkdays{true, true, true, true, true, false, false};
constexpr Days kNoDays{};

TEST(PlanLineFields, SplitAtEveryComma) {
    struct Case {
        const char* line;
        StringList fields;
    };
    const Case cases[] = {
        {"a,b,c", {"a", "b", "c"}},
        {"a,,c", {"a", "", "c"}},
        {"a,b,", {"a", "b"}},
        {",", {""}},
        {"", {}},
        {" ", {" "}},
        {",a", {"", "a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(splitPlanLineFields(c.line), c.fields);
    }
}

TEST(ParsePlanLine, ReadsEveryFormOfTheFirstField) {
    struct Case {
        const char* line;
        const char* dbName;
        int planNo;
        Days days;
        bool daily;
        const char* hour;
        const char* minute;
    };
    const Case cases[] = {
        {"3#DB,1,1,1,1,1,0,0,0,22,30", "DB", 3, kWorkdays, false, "22", "30"},
        {"DB,1,1,1,1,1,0,0,1,7,5", "DB", 1, kWorkdays, true, "7", "5"},
        {"x#DB,0,0,0,0,0,0,0,0,00,00", "DB", 1, kNoDays, false, "00", "00"},
        {"#DB,0,0,0,0,0,0,0,0,00,00", "DB", 1, kNoDays, false, "00", "00"},
        {"7#DB,0,0,0,0,0,0,0,0,00,00", "DB", 5, kNoDays, false, "00", "00"},
        {"0#DB,0,0,0,0,0,0,0,0,00,00", "DB", 1, kNoDays, false, "00", "00"},
        {"-2#DB,0,0,0,0,0,0,0,0,00,00", "DB", 1, kNoDays, false, "00", "00"},
        {"1#A#B,0,0,0,0,0,0,0,0,00,00", "A#B", 1, kNoDays, false, "00", "00"},
        {"2#SALES,2,1,x,1,1,0,0,0,ab,-",
         "SALES",
         2,
         {false, true, false, true, true},
         false,
         "ab",
         "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const TpDataBase plan = ParsePlanLine(c.line, 42);
        EXPECT_EQ(plan.DbName, c.dbName);
        EXPECT_EQ(plan.PlanNo, c.planNo);
        EXPECT_EQ(plan.Days, c.days);
        EXPECT_EQ(plan.Daily, c.daily);
        EXPECT_EQ(plan.Hour, c.hour);
        EXPECT_EQ(plan.Minute, c.minute);
    }
}

TEST(ParsePlanLine, LinesWithoutElevenFieldsArePlaceholdersNamedByPosition) {
    const char* const lines[] = {
        "1#DB,1,1,1,1,1,0,0,0,22",      // ten fields
        "1#DB,1,1,1,1,1,0,0,0,22,30,x", // twelve fields
        "1#A,B,1,1,1,1,1,0,0,0,22,30",  // a name holding ","
        "1#DB,1,1,1,1,1,0,0,0,22,",     // the minute missing
        "",
        " ",
    };
    std::size_t position = 20;
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        const TpDataBase plan = ParsePlanLine(line, position);
        EXPECT_EQ(plan.DbName, std::to_string(position));
        EXPECT_EQ(plan.PlanNo, 0);
        EXPECT_EQ(plan.Days, kNoDays);
        EXPECT_FALSE(plan.Daily);
        EXPECT_EQ(plan.Hour, "00");
        EXPECT_EQ(plan.Minute, "00");
        ++position;
    }
}

TEST(FormatPlanLine, WritesTheTextsAsGivenAndRoundTrips) {
    TpDataBase plan;
    plan.PlanNo = 2;
    plan.DbName = "SALES";
    plan.Days = {true, false, true, false, false, false, true};
    plan.Daily = true;
    plan.Hour = "7";
    plan.Minute = "05";
    const std::string line = FormatPlanLine(plan);
    EXPECT_EQ(line, "2#SALES,1,0,1,0,0,0,1,1,7,05");

    const TpDataBase back = ParsePlanLine(line, 0);
    EXPECT_EQ(back.PlanNo, plan.PlanNo);
    EXPECT_EQ(back.DbName, plan.DbName);
    EXPECT_EQ(back.Days, plan.Days);
    EXPECT_EQ(back.Daily, plan.Daily);
    EXPECT_EQ(back.Hour, plan.Hour);
    EXPECT_EQ(back.Minute, plan.Minute);
}

} // namespace
} // namespace korvane
