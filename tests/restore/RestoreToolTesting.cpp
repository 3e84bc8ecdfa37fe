#include "tests/restore/RestoreToolTesting.h"

#include "common/BackupCommands.h"
#include "common/SqlConnection.h"

namespace korvane::testing {

void RestoreToolFixture::start(StandinOptions options, Settings lines) {
    server = std::make_unique<StandinServer>(std::move(options));
    lines.push_back("Server=" + server->serverName());
    writeBytes(settingsPath, joinSettingsLines(lines));
    startTool();
}

void RestoreToolFixture::startTool() {
    tool = std::make_unique<RestoreTool>(view, host, clock, settingsPath);
    view.onBackUpToggled = [this](bool ticked) {
        tool->cbBackUpClick(ticked);
    };
    tool->FormCreate();
}

void RestoreToolFixture::act(const std::function<void()>& action) {
    action();
    EXPECT_FALSE(host.waitCursorShown());
    EXPECT_FALSE(tool->connection().isOpen());
    EXPECT_FALSE(tool->busy());
}

std::string RestoreToolFixture::backupOf(const std::string& dbName, const std::string& fileName) {
    InlineHost quiet;
    SqlConnection connection(quiet, SqlTimeouts::restoreTool());
    if (connection.OpenSqlLogin("sa", "", server->serverName()) != 0)
        throw std::runtime_error("the stand-in refused its default login");
    const std::string path = folder.file(fileName);
    connection.ExecuteCommand(backupDatabaseCommand(dbName, path));
    return path;
}

void RestoreToolFixture::enterBackUpMode() {
    view.userText = "sa";
    view.setBackUpTicked(true);
    ASSERT_TRUE(view.backUpMode);
}

} // namespace korvane::testing
