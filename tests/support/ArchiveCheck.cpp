#include "tests/support/ArchiveCheck.h"

#include "tests/support/ProgramRun.h"

#include <set>
#include <sstream>

namespace korvane::testing {
namespace {

std::string lastPart(const std::string& text) {
    constexpr std::size_t kShown = 3000;
    return text.size() <= kShown ? text : "..." + text.substr(text.size() - kShown);
}

// A reader's list of the entry names: each line of its output that begins with prefix, without it.
struct NameListing {
    std::vector<std::string> command;
    std::string prefix;
};

// The expected names that the reader does not list, as it lists them.
std::string namesMissingFrom(const NameListing& listing,
                             const std::vector<ExpectedEntry>& entries) {
    const ProgramRun run = runProgram(listing.command);
    if (run.exitCode != 0)
        return "(exit " + std::to_string(run.exitCode) + "):\n" + lastPart(run.output);
    std::set<std::string> listed;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with(listing.prefix))
            listed.insert(line.substr(listing.prefix.size()));
    std::string missing;
    for (const ExpectedEntry& entry : entries)
        if (!listed.contains(entry.name))
            missing += " " + entry.name;
    if (missing.empty())
        return {};
    return "does not list" + missing + ", only:\n" + lastPart(run.output);
}

} // namespace

::testing::AssertionResult archiveHolds(const std::string& archive,
                                        const std::vector<ExpectedEntry>& entries) {
    const std::string archivePath = pathForPrograms(archive);
    std::vector<std::string> python = {"python3", KORVANE_CHECK_ZIP_SCRIPT, archivePath};
    for (const ExpectedEntry& entry : entries) {
        python.push_back(entry.name);
        python.push_back(pathForPrograms(entry.expectedPath));
    }
    const std::vector<std::vector<std::string>> readers = {
        {"unzip", "-t", "-qq", archivePath},
        {"7zz", "t", "-bd", archivePath},
        python,
    };
    std::string failures;
    for (const auto& reader : readers) {
        const ProgramRun run = runProgram(reader);
        if (run.exitCode != 0)
            failures += "\n" + reader[0] + " (exit " + std::to_string(run.exitCode) + "):\n" +
                        lastPart(run.output);
    }
    // Each reader must show every name as the archive means it, whatever flags and host say.
    const NameListing listings[] = {
        {{"unzip", "-Z1", archivePath}, ""},
        {{"bsdtar", "-tf", archivePath}, ""},
        {{"7zz", "l", "-ba", "-slt", archivePath}, "Path = "},
    };
    for (const NameListing& listing : listings)
        if (const std::string missing = namesMissingFrom(listing, entries); !missing.empty())
            failures += "\n" + listing.command[0] + " " + listing.command[1] + " " + missing;
    if (failures.empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << archivePath << " fails its readers:" << failures;
}

} // namespace korvane::testing
