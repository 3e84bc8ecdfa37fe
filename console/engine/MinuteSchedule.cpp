#include "console/engine/MinuteSchedule.h"

#include <algorithm>

namespace korvane {
namespace {

using std::chrono::minutes;

// Local minutes in calendar order.
std::int64_t localKey(const LocalTime& t) {
    return ((((std::int64_t{t.year} * 13 + t.month) * 32 + t.day) * 24 + t.hour) * 60) + t.minute;
}

// A tick comes this long after its minute begins, so that it reads the new minute.
constexpr std::chrono::milliseconds kTickOffset{500};

} // namespace

MinuteSchedule::Minute MinuteSchedule::currentMinute() const {
    return std::chrono::floor<minutes>(m_clock.now());
}

void MinuteSchedule::markExamined(Minute minute) {
    m_lastExamined = minute;
    m_lastExaminedLocal = localKey(toLocalTime(minute));
}

void MinuteSchedule::start() {
    if (!started())
        markExamined(currentMinute() - minutes(1));
}

std::vector<LocalTime> MinuteSchedule::takeMinutesToExamine() {
    if (!started())
        return {};
    const Minute now = currentMinute();
    if (now < *m_lastExamined)
        markExamined(now - minutes(1)); // the clock was set back: go on from the new time
    std::vector<LocalTime> due;
    const Minute oldest =
        std::max(*m_lastExamined + minutes(1), now - minutes(kCatchUpMinutes - 1));
    for (Minute minute = oldest; minute <= now; minute += minutes(1)) {
        const LocalTime local = toLocalTime(minute);
        if (localKey(local) > m_lastExaminedLocal) {
            due.push_back(local);
            m_lastExaminedLocal = localKey(local);
        }
    }
    m_lastExamined = now;
    return due;
}

std::chrono::milliseconds MinuteSchedule::delayUntilNextTick() const {
    const auto next = currentMinute() + minutes(1) + kTickOffset;
    return std::chrono::ceil<std::chrono::milliseconds>(next - m_clock.now());
}

} // namespace korvane
