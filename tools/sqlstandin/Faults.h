#pragma once

#include "tools/sqlstandin/TlsSession.h"

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::sqlstandin {

// One line of the control file:
//   refuse-logins
//   delay KIND MILLISECONDS [at PERCENT]
//   fail KIND NUMBER [at PERCENT] [TEXT]
//   drop KIND [at PERCENT]
//   tls none|login-only|forced
//   keep-open-after-refusal
// KIND is login, select, shrink, backup, restore, filelist, create, drop, dboption, alter, use,
// waitfor, exec, set, or any (every statement). "delay" and "refuse-logins" hold while the line
// stays; "fail" and "drop" act once, on the next statement of their kind, and their line is then
// removed from the file. "tls" and "keep-open-after-refusal" act on each new connection while
// their line stays.
struct FaultLine {
    enum class Action { RefuseLogins, Delay, Fail, Drop, Tls, KeepOpenAfterRefusal };
    Action action = Action::Delay;
    TlsMode tls = TlsMode::None;
    std::string kind;
    int number = 0; // milliseconds of a delay, error number of a failure
    std::optional<int> atPercent;
    std::string text;
};

// The line, or an explanation of what is wrong with it.
std::optional<FaultLine> parseFaultLine(std::string_view line, std::string& problem);

struct Failure {
    int number = 0;
    std::string text;
    std::optional<int> atPercent; // for statements that report progress
};

struct TimedDelay {
    std::chrono::milliseconds duration{0};
    int atPercent = 0;
};

// What the switches do to one statement.
struct StatementFaults {
    std::chrono::milliseconds delay{0}; // before it runs
    std::vector<TimedDelay> delaysAt;   // for statements that report progress
    std::optional<Failure> failure;
    std::optional<std::optional<int>> drop; // set: drop the connection, at a percent or at once
};

// What the switches do to a new connection before its login.
struct ConnectionSwitches {
    std::optional<TlsMode> tls; // the mode instead of the command line's
    bool keepOpenAfterRefusal = false;
};

// The control file "faults" in the state folder, read before every login and statement.
class FaultSwitches {
public:
    explicit FaultSwitches(std::string path)
        : m_path(std::move(path)) {}

    // Replaces the file's lines.
    void write(const std::vector<std::string>& lines);
    bool refusesLogins();
    ConnectionSwitches connectionSwitches();
    // The faults for a statement of this kind; takes the once-only lines it uses.
    StatementFaults take(std::string_view kind);

private:
    std::vector<std::string> readLines();
    // The lines that parse, under the lock.
    std::vector<FaultLine> readSwitches();

    std::string m_path;
    std::mutex m_mutex;
    std::string m_lastReported;
};

} // namespace korvane::sqlstandin
