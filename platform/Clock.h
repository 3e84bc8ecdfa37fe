#pragma once

#include <chrono>

namespace korvane {

// A moment broken down in the machine's local time zone.
struct LocalTime {
    int year = 1970;
    int month = 1;   // 1 to 12
    int day = 1;     // 1 to 31
    int hour = 0;    // 0 to 23
    int minute = 0;  // 0 to 59
    int second = 0;  // 0 to 60
    int weekday = 4; // 1 = Monday ... 7 = Sunday, as in ISO 8601

    bool operator==(const LocalTime&) const = default;
};

using TimePoint = std::chrono::system_clock::time_point;

LocalTime toLocalTime(TimePoint moment);
// The moment a local time names; the weekday is not consulted.
TimePoint fromLocalTime(const LocalTime& local);

// Where the programs take the time of day from; tests set and advance their own.
class Clock {
public:
    virtual ~Clock() = default;
    virtual TimePoint now() const = 0;
    LocalTime localNow() const { return toLocalTime(now()); }
};

class SystemClock : public Clock {
public:
    TimePoint now() const override { return std::chrono::system_clock::now(); }
};

class ManualClock : public Clock {
public:
    explicit ManualClock(TimePoint start = {})
        : m_now(start) {}
    explicit ManualClock(const LocalTime& start)
        : m_now(fromLocalTime(start)) {}

    TimePoint now() const override { return m_now; }
    void set(TimePoint moment) { m_now = moment; }
    void set(const LocalTime& local) { m_now = fromLocalTime(local); }
    void advance(std::chrono::system_clock::duration by) { m_now += by; }

private:
    TimePoint m_now;
};

} // namespace korvane
