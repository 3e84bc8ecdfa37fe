#pragma once

#include "platform/Clock.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

namespace korvane {

// Which calendar minutes the minute check examines: every minute once while the console runs,
// also those that passed while the window thread was busy, up to an hour back.
class MinuteSchedule {
public:
    static constexpr int kCatchUpMinutes = 60;

    explicit MinuteSchedule(const Clock& clock)
        : m_clock(clock) {}

    // From now on minutes are examined, the current one included. Starting again changes nothing.
    void start();
    bool started() const { return m_lastExamined.has_value(); }

    // The minutes to examine at this tick, oldest first: each minute after the last one examined
    // up to the current one. They count as examined from now on. A local minute that comes round
    // again (the clock set back for the end of summer time) is not examined twice.
    std::vector<LocalTime> takeMinutesToExamine();

    // How long until the next tick is due: shortly after the next minute begins.
    std::chrono::milliseconds delayUntilNextTick() const;

private:
    using Minute = std::chrono::sys_time<std::chrono::minutes>;

    Minute currentMinute() const;
    void markExamined(Minute minute);

    const Clock& m_clock;
    std::optional<Minute> m_lastExamined;
    std::int64_t m_lastExaminedLocal = 0; // the last examined minute's local time, as a key
};

} // namespace korvane
