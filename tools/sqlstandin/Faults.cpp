#include "tools/sqlstandin/Faults.h"

#include "platform/FileIO.h"
#include "tools/sqlstandin/Fields.h"

#include <algorithm>
#include <iostream>
#include <iterator>
#include <sstream>

namespace korvane::sqlstandin {
namespace {

constexpr std::string_view kKinds[] = {"login",    "select",  "shrink", "backup",   "restore",
                                       "filelist", "create",  "drop",   "dboption", "alter",
                                       "use",      "waitfor", "exec",   "set",      "any"};
constexpr int kLongestDelay = 24 * 3600 * 1000;

std::optional<int> wholeNumber(const std::string& word, int largest) {
    if (word.empty() || word.size() > 9 ||
        word.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int number = std::stoi(word);
    if (number > largest)
        return std::nullopt;
    return number;
}

std::string defaultFailureText(int number) {
    return "The statement failed with error " + std::to_string(number) +
           " (a fault switch of the stand-in server).";
}

bool applies(const FaultLine& line, std::string_view kind) {
    return line.kind == kind || (line.kind == "any" && kind != "login");
}

} // namespace

std::optional<FaultLine> parseFaultLine(std::string_view text, std::string& problem) {
    std::istringstream words{std::string(text)};
    std::string action;
    words >> action;
    FaultLine line;
    if (action == "refuse-logins" || action == "keep-open-after-refusal") {
        line.action = action == "refuse-logins" ? FaultLine::Action::RefuseLogins
                                                : FaultLine::Action::KeepOpenAfterRefusal;
        std::string extra;
        if (words >> extra) {
            problem = action + " takes nothing after it";
            return std::nullopt;
        }
        return line;
    }
    if (action == "tls") {
        line.action = FaultLine::Action::Tls;
        std::string mode;
        std::string extra;
        words >> mode;
        const auto tls = parseTlsMode(mode);
        if (!tls || words >> extra) {
            problem = "tls takes one of none, login-only and forced";
            return std::nullopt;
        }
        line.tls = *tls;
        return line;
    }
    if (action == "delay")
        line.action = FaultLine::Action::Delay;
    else if (action == "fail")
        line.action = FaultLine::Action::Fail;
    else if (action == "drop")
        line.action = FaultLine::Action::Drop;
    else {
        problem = "unknown switch '" + action +
                  "' (refuse-logins, delay, fail, drop, tls or keep-open-after-refusal)";
        return std::nullopt;
    }
    words >> line.kind;
    if (std::find(std::begin(kKinds), std::end(kKinds), line.kind) == std::end(kKinds)) {
        problem = "unknown statement kind '" + line.kind + "'";
        return std::nullopt;
    }
    std::string word;
    if (line.action != FaultLine::Action::Drop) {
        words >> word;
        const auto number = wholeNumber(word, kLongestDelay);
        if (!number) {
            problem = line.action == FaultLine::Action::Delay ? "a delay needs its milliseconds"
                                                              : "a failure needs its error number";
            return std::nullopt;
        }
        line.number = *number;
    }
    std::streampos rest = words.tellg();
    if (words >> word && word == "at") {
        words >> word;
        line.atPercent = wholeNumber(word, 100);
        if (!line.atPercent) {
            problem = "'at' needs a percent from 0 to 100";
            return std::nullopt;
        }
        rest = words.tellg();
    }
    std::string remainder =
        rest < 0 ? std::string() : std::string(text.substr(static_cast<std::size_t>(rest)));
    remainder.erase(0, remainder.find_first_not_of(" \t"));
    if (line.action != FaultLine::Action::Fail && !remainder.empty()) {
        problem = "only a failure takes a text after its kind, number and 'at PERCENT'";
        return std::nullopt;
    }
    line.text = remainder.empty() ? defaultFailureText(line.number) : remainder;
    return line;
}

void FaultSwitches::write(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    std::lock_guard lock(m_mutex);
    writeWholeFile(m_path, text, NewFilePermissions::Default);
}

std::vector<std::string> FaultSwitches::readLines() {
    if (!fileExists(m_path))
        return {};
    const std::string text = readWholeFile(m_path);
    std::vector<std::string> lines;
    for (std::string_view line : splitLines(text))
        lines.emplace_back(line);
    return lines;
}

std::vector<FaultLine> FaultSwitches::readSwitches() {
    std::lock_guard lock(m_mutex);
    std::vector<FaultLine> switches;
    for (const std::string& text : readLines()) {
        std::string problem;
        if (const auto line = parseFaultLine(text, problem))
            switches.push_back(*line);
    }
    return switches;
}

bool FaultSwitches::refusesLogins() {
    for (const FaultLine& line : readSwitches())
        if (line.action == FaultLine::Action::RefuseLogins)
            return true;
    return false;
}

ConnectionSwitches FaultSwitches::connectionSwitches() {
    ConnectionSwitches switches;
    for (const FaultLine& line : readSwitches()) {
        if (line.action == FaultLine::Action::Tls)
            switches.tls = line.tls;
        if (line.action == FaultLine::Action::KeepOpenAfterRefusal)
            switches.keepOpenAfterRefusal = true;
    }
    return switches;
}

StatementFaults FaultSwitches::take(std::string_view kind) {
    std::lock_guard lock(m_mutex);
    StatementFaults faults;
    std::vector<std::string> kept;
    std::string problems;
    bool consumed = false;
    for (const std::string& text : readLines()) {
        std::string problem;
        const auto line = text.find_first_not_of(" \t") == std::string::npos || text[0] == '#'
                              ? std::nullopt
                              : parseFaultLine(text, problem);
        if (!problem.empty())
            problems += "sqlstandin: control file line ignored: " + text + ": " + problem + "\n";
        if (line && applies(*line, kind)) {
            if (line->action == FaultLine::Action::Delay && line->atPercent) {
                faults.delaysAt.push_back(
                    {std::chrono::milliseconds(line->number), *line->atPercent});
            } else if (line->action == FaultLine::Action::Delay) {
                faults.delay += std::chrono::milliseconds(line->number);
            } else if (line->action == FaultLine::Action::Fail && !faults.failure) {
                faults.failure = Failure{line->number, line->text, line->atPercent};
                consumed = true;
                continue;
            } else if (line->action == FaultLine::Action::Drop && !faults.drop) {
                faults.drop = line->atPercent;
                consumed = true;
                continue;
            }
        }
        kept.push_back(text);
    }
    if (consumed) {
        std::string text;
        for (const std::string& line : kept)
            text += line + "\n";
        writeWholeFile(m_path, text, NewFilePermissions::Default);
    }
    // Each bad line is reported once, not before every statement.
    if (!problems.empty() && problems != m_lastReported)
        std::cerr << problems << std::flush;
    m_lastReported = problems;
    return faults;
}

} // namespace korvane::sqlstandin
