#include "console/engine/MinuteSchedule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>

namespace korvane {
namespace {

using namespace std::chrono_literals;

std::vector<std::string> hhmm(const std::vector<LocalTime>& minutes) {
    std::vector<std::string> texts;
    for (const LocalTime& t : minutes) {
        char text[8];
        std::snprintf(text, sizeof text, "%02d:%02d", t.hour, t.minute);
        texts.push_back(text);
    }
    return texts;
}

TEST(MinuteSchedule, ExaminesNothingBeforeItStarts) {
    ManualClock clock(LocalTime{2026, 3, 2, 10, 0, 30});
    MinuteSchedule schedule(clock);
    EXPECT_TRUE(schedule.takeMinutesToExamine().empty());
}

TEST(MinuteSchedule, CatchesUpAfterABusyPeriodAndNeverExaminesAMinuteTwice) {
    ManualClock clock(LocalTime{2026, 3, 2, 10, 0, 30});
    MinuteSchedule schedule(clock);
    schedule.start();
    schedule.start(); // a second showing changes nothing

    clock.set(LocalTime{2026, 3, 2, 10, 1, 0});
    EXPECT_EQ(hhmm(schedule.takeMinutesToExamine()), (std::vector<std::string>{"10:00", "10:01"}));
    clock.advance(20s); // a second tick in the same minute
    EXPECT_TRUE(schedule.takeMinutesToExamine().empty());
    clock.set(LocalTime{2026, 3, 2, 10, 4, 10}); // the window thread was busy
    EXPECT_EQ(hhmm(schedule.takeMinutesToExamine()),
              (std::vector<std::string>{"10:02", "10:03", "10:04"}));
}

TEST(MinuteSchedule, CatchUpReachesAnHourBack) {
    ManualClock clock(LocalTime{2026, 3, 2, 10, 0, 0});
    MinuteSchedule schedule(clock);
    schedule.start();
    clock.set(LocalTime{2026, 3, 2, 15, 30, 0}); // after a sleep
    const auto minutes = hhmm(schedule.takeMinutesToExamine());
    ASSERT_EQ(minutes.size(), 60u);
    EXPECT_EQ(minutes.front(), "14:31");
    EXPECT_EQ(minutes.back(), "15:30");
}

TEST(MinuteSchedule, ClockSetBackGoesOnFromTheNewTime) {
    ManualClock clock(LocalTime{2026, 3, 2, 10, 0, 0});
    MinuteSchedule schedule(clock);
    schedule.start();
    clock.set(LocalTime{2026, 3, 2, 10, 5, 0});
    schedule.takeMinutesToExamine();
    clock.set(LocalTime{2026, 3, 2, 9, 30, 0});
    EXPECT_EQ(hhmm(schedule.takeMinutesToExamine()), std::vector<std::string>{"09:30"});
}

TEST(MinuteSchedule, EndOfSummerTimeExaminesEachLocalMinuteOnce) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows takes its time zone from the system, never from TZ";
#else
    const char* previous = std::getenv("TZ");
    const std::string saved = previous ? previous : "";
    ::setenv("TZ", "Europe/Bucharest", 1);
    ::tzset();
    // 25 October 2026: at 04:00 summer time the clocks go back to 03:00.
    ManualClock clock(LocalTime{2026, 10, 25, 2, 58, 0});
    MinuteSchedule schedule(clock);
    schedule.start();
    std::vector<std::string> examined;
    for (int tick = 0; tick < 130; ++tick) {
        for (const std::string& minute : hhmm(schedule.takeMinutesToExamine()))
            examined.push_back(minute);
        clock.advance(1min);
    }
    previous ? ::setenv("TZ", saved.c_str(), 1) : ::unsetenv("TZ");
    ::tzset();

    // 02:58 to 03:59 once, the repeated hour not again, then 04:00 to 04:07.
    ASSERT_EQ(examined.size(), 70u);
    EXPECT_TRUE(std::is_sorted(examined.begin(), examined.end()));
    EXPECT_EQ(std::adjacent_find(examined.begin(), examined.end()), examined.end());
    EXPECT_EQ(examined[61], "03:59");
    EXPECT_EQ(examined[62], "04:00");
#endif
}

TEST(MinuteSchedule, NextTickComesShortlyAfterTheNextMinuteBegins) {
    ManualClock clock(LocalTime{2026, 3, 2, 10, 0, 30});
    MinuteSchedule schedule(clock);
    EXPECT_EQ(schedule.delayUntilNextTick(), 30500ms);
    clock.advance(29900ms);
    EXPECT_EQ(schedule.delayUntilNextTick(), 600ms);
}

} // namespace
} // namespace korvane
