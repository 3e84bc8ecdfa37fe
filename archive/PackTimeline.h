#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace korvane {

// Where the wall time of packing goes. With KORVANE_PACK_TIMELINE naming a file, every step of
// every block is kept and written there when the program ends, one "microseconds thread step
// block" line each. Unset, a step costs one test of a flag.
class PackTimeline {
public:
    enum class Step {
        ThreadStart,
        Read,
        DeflateStart,
        DeflateEnd,
        WaitStart, // the writer waits for the oldest block
        Write,
        CheckStart,
        CheckEnd,
        FlushStart, // the flush before the commit
        FlushEnd,
    };

    static void mark(Step step, std::int64_t block = -1) {
        if (PackTimeline* timeline = active())
            timeline->record(step, block);
    }

    ~PackTimeline();

private:
    struct Event {
        std::chrono::steady_clock::duration at;
        unsigned thread;
        Step step;
        std::int64_t block;
    };

    explicit PackTimeline(std::string path);
    static PackTimeline* active();
    void record(Step step, std::int64_t block);

    std::string m_path;
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    std::mutex m_mutex;
    std::vector<Event> m_events;
};

} // namespace korvane
