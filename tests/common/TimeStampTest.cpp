#include "common/TimeStamp.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>

namespace korvane {
namespace {

TEST(TimeStamp, WritesEveryFieldWithItsLeadingZeros) {
    struct Case {
        LocalTime moment;
        const char* text;
    };
    const Case cases[] = {
        {{2024, 3, 5, 7, 8, 9, 2}, "_20240305_070809"},
        {{2024, 12, 31, 23, 59, 59, 2}, "_20241231_235959"},
        {{2025, 1, 1, 0, 0, 0, 3}, "_20250101_000000"},
        {{2024, 10, 20, 12, 30, 45, 7}, "_20241020_123045"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(formatTimeStamp(c.moment), c.text);
    }
}

TEST(TimeStamp, IsTheSameInAnyLocale) {
    const LocalTime moment{2024, 3, 5, 17, 8, 9, 2};
    const std::string inC = formatTimeStamp(moment);
    for (const char* name : {"ro_RO.UTF-8", "de_DE.UTF-8", "ar_EG.UTF-8", "C.UTF-8"}) {
        if (std::setlocale(LC_ALL, name) == nullptr)
            continue;
        SCOPED_TRACE(name);
        EXPECT_EQ(formatTimeStamp(moment), inC);
    }
    std::setlocale(LC_ALL, "C");
}

TEST(TimeStamp, ReadsBackOnlyARealMomentInExactlyThatForm) {
    const LocalTime leapDay{2024, 2, 29, 23, 59, 59};
    EXPECT_EQ(parseTimeStamp(formatTimeStamp(leapDay)), leapDay);
    EXPECT_EQ(parseTimeStamp("_20250101_000000"), (LocalTime{2025, 1, 1, 0, 0, 0}));
    for (const char* text :
         {"", "_2025010_000000", "_20250101_0000000", "20250101_000000_", "_20250101-000000",
          "_2025O101_000000", "_2025+101_000000", "_20251301_000000", "_20250001_000000",
          "_20250230_000000", "_20230229_000000", "_20250101_240000", "_20250101_006000",
          "_20250101_000060"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(parseTimeStamp(text), std::nullopt);
    }
}

} // namespace
} // namespace korvane
