#pragma once

#include "platform/Clock.h"

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace korvane {

// What one job did, for its line in the history: its action, its database, whether it failed,
// and its details as "key=value" items in the order they happened.
class HistoryEntry {
public:
    HistoryEntry() = default;
    HistoryEntry(std::string action, std::string database);

    void add(std::string_view key, std::string_view value);
    // Adds the size in bytes of the file at path, when it can be read.
    void addFileSize(std::string_view key, const std::string& path);
    // The job failed; text is the server's or the system's, added as "eroare=".
    void fail(std::string_view text);

    // Runs one step of the job and adds the whole seconds it took on the job's clock as
    // "step=Ns", also when the step throws.
    template <typename Work>
    std::invoke_result_t<Work&> timed(std::string_view step, const Clock& clock, Work&& work);

    const std::string& action() const { return m_action; }
    const std::string& database() const { return m_database; }
    bool failed() const { return m_failed; }
    // The items joined by "; ".
    std::string details() const;

private:
    void addSeconds(std::string_view step, TimePoint start, TimePoint end) noexcept;

    std::string m_action;
    std::string m_database;
    bool m_failed = false;
    std::vector<std::string> m_items;
};

template <typename Work>
std::invoke_result_t<Work&> HistoryEntry::timed(std::string_view step, const Clock& clock,
                                                Work&& work) {
    struct AddsAtEnd {
        HistoryEntry& entry;
        std::string_view step;
        const Clock& clock;
        TimePoint start;
        ~AddsAtEnd() { entry.addSeconds(step, start, clock.now()); }
    } addsAtEnd{*this, step, clock, clock.now()};
    return work();
}

} // namespace korvane
