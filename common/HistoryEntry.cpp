#include "common/HistoryEntry.h"

#include "platform/FileStatus.h"

#include <algorithm>

namespace korvane {

HistoryEntry::HistoryEntry(std::string action, std::string database)
    : m_action(std::move(action))
    , m_database(std::move(database)) {}

void HistoryEntry::add(std::string_view key, std::string_view value) {
    std::string item(key);
    item += '=';
    item += value;
    m_items.push_back(std::move(item));
}

void HistoryEntry::addFileSize(std::string_view key, const std::string& path) {
    if (const auto status = fileStatus(path))
        add(key, std::to_string(status->size));
}

void HistoryEntry::fail(std::string_view text) {
    m_failed = true;
    add("eroare", text);
}

std::string HistoryEntry::details() const {
    std::string text;
    for (const std::string& item : m_items) {
        if (!text.empty())
            text += "; ";
        text += item;
    }
    return text;
}

void HistoryEntry::addSeconds(std::string_view step, TimePoint start, TimePoint end) noexcept {
    // A clock set back during the step gives no negative time.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(end - start).count();
    try {
        add(step, std::to_string(std::max<decltype(seconds)>(seconds, 0)) + "s");
    } catch (...) {
        // Out of memory for a detail of the history: the job itself goes on.
    }
}

} // namespace korvane
