#pragma once

#include "common/Settings.h"
#include "platform/Clock.h"
#include "platform/InlineHost.h"
#include "restore/RestoreTool.h"
#include "tests/restore/FakeRestoreView.h"
#include "tests/support/HistoryFile.h"
#include "tests/support/StandinServer.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace korvane::testing {

// The restore tool with a fake window and an inline host, its settings file in a temporary
// folder, against a stand-in server that each test starts with what it needs.
class RestoreToolFixture : public ::testing::Test {
protected:
    // Starts the server, writes backup.ini (its lines, then "Server=" the server) and runs the
    // tool's start-up.
    void start(StandinOptions options = {}, Settings lines = {});
    // The tool's start-up against a settings file as the test left it.
    void startTool();

    // Runs an action and checks that it ended as every action must: the cursor back, the
    // connection closed.
    void act(const std::function<void()>& action);
    // A backup of the database made by the server, at a path in the temporary folder.
    std::string backupOf(const std::string& dbName, const std::string& fileName);
    // Logs into back-up mode with the stand-in's default login.
    void enterBackUpMode();

    std::string settingsFile() const { return readBytes(settingsPath); }
    HistoryLines history() const { return readHistory(folder.file("istoric.log")); }
    // The last line's action, database, outcome and details.
    HistoryLine lastLine() const {
        const HistoryLines lines = history();
        if (lines.empty() || lines.back().size() != 6)
            return {"(no line)"};
        return {lines.back().begin() + 2, lines.back().end()};
    }

    TemporaryFolder folder;
    std::string settingsPath = folder.file("backup.ini");
    std::unique_ptr<StandinServer> server;
    FakeRestoreView view;
    InlineHost host;
    ManualClock clock{LocalTime{2006, 1, 15, 14, 30, 5}};
    std::unique_ptr<RestoreTool> tool;
};

} // namespace korvane::testing
