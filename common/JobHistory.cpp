#include "common/JobHistory.h"

#include "platform/LogFile.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace korvane {
namespace {

std::string formatLocalTime(const LocalTime& moment) {
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", moment.year, moment.month,
                  moment.day, moment.hour, moment.minute, moment.second);
    return text;
}

// A field of one line: each line break (CR LF, CR or LF) becomes " | " and a tab a blank, so
// that a server's text of several lines cannot end the line or shift the fields.
std::string oneLine(const std::string& text) {
    std::string field;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            field += " | ";
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            field += c == '\t' ? ' ' : c;
        }
    }
    return field;
}

} // namespace

JobHistory::JobHistory(const std::string& settingsPath, std::string program, const Clock& clock)
    : m_path(std::filesystem::path(settingsPath).replace_filename(kFileName).string())
    , m_program(std::move(program))
    , m_clock(clock) {}

void JobHistory::hide(const std::string& secret) {
    if (!secret.empty() && std::find(m_secrets.begin(), m_secrets.end(), secret) == m_secrets.end())
        m_secrets.push_back(secret);
}

bool JobHistory::record(const HistoryEntry& entry) noexcept {
    try {
        appendToLog(m_path, line(entry), kRotationSize);
        return true;
    } catch (...) {
        return false;
    }
}

std::string JobHistory::line(const HistoryEntry& entry) const {
    return formatLocalTime(m_clock.localNow()) + '\t' + oneLine(m_program) + '\t' +
           oneLine(entry.action()) + '\t' + oneLine(withoutSecrets(entry.database())) + '\t' +
           (entry.failed() ? "EROARE" : "OK") + '\t' + oneLine(withoutSecrets(entry.details())) +
           "\r\n";
}

std::string JobHistory::oneLineOf(const std::string& text) const {
    return oneLine(withoutSecrets(text));
}

std::string JobHistory::withoutSecrets(std::string text) const {
    for (const std::string& secret : m_secrets)
        for (auto at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 3))
            text.replace(at, secret.size(), "***");
    return text;
}

} // namespace korvane
