#pragma once

#include "common/HistoryEntry.h"
#include "platform/Clock.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korvane {

// A program's record of its jobs: one line per job appended to istoric.log beside its
// backup.ini, its fields separated by tabs: the local date and time, the program, the action, the
// database, OK or EROARE, and the details. Each line ends with CR LF, as in backup.ini.
class JobHistory {
public:
    static constexpr const char* kFileName = "istoric.log";
    // A file that a line would take past this size becomes istoric.log.1; one old file is kept.
    static constexpr std::uint64_t kRotationSize = 1 << 20;

    JobHistory(const std::string& settingsPath, std::string program, const Clock& clock);

    // A password that no line may show: it is written as "***" wherever it occurs.
    void hide(const std::string& secret);
    // Appends the entry's line, stamped with the time now. False when it could not be written;
    // a history that cannot be written never stops a job, so nothing is thrown.
    bool record(const HistoryEntry& entry) noexcept;
    // A text as a field of a line shows it: on one line, without the hidden passwords. Another
    // log of the program's (the service's journal) writes its lines so.
    std::string oneLineOf(const std::string& text) const;

    const std::string& path() const { return m_path; }

private:
    std::string line(const HistoryEntry& entry) const;
    std::string withoutSecrets(std::string text) const;

    std::string m_path;
    std::string m_program;
    const Clock& m_clock;
    std::vector<std::string> m_secrets;
};

} // namespace korvane
