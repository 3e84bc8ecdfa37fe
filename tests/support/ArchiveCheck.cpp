#include "tests/support/ArchiveCheck.h"

#include "tests/support/Program.h"

namespace korvane::testing {
namespace {

std::string lastPart(const std::string& text) {
    constexpr std::size_t kShown = 3000;
    return text.size() <= kShown ? text : "..." + text.substr(text.size() - kShown);
}

} // namespace

::testing::AssertionResult archiveHolds(const std::string& archivePath,
                                        const std::vector<ExpectedEntry>& entries) {
    std::vector<std::string> python = {"python3", KORVANE_CHECK_ZIP_SCRIPT, archivePath};
    for (const ExpectedEntry& entry : entries) {
        python.push_back(entry.name);
        python.push_back(entry.expectedPath);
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
    if (failures.empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << archivePath << " fails its readers:" << failures;
}

} // namespace korvane::testing
