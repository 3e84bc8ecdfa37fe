#pragma once

#include "archive/TZip.h"
#include "common/JobHistory.h"
#include "common/Odbc.h"
#include "common/Settings.h"
#include "common/SqlConnection.h"
#include "console/engine/BackupJob.h"
#include "console/engine/BackupSchedule.h"
#include "console/engine/ConsoleView.h"
#include "console/engine/Plans.h"
#include "platform/Clock.h"
#include "platform/Host.h"

#include <memory>
#include <string>

namespace korvane {

// What the console keeps for its whole run, its start-up and its immediate backup. The window
// creates it with itself as the view and host.
class Console {
public:
    static constexpr const char* kSettingsFile = "backup.ini";
    // How the history names this program.
    static constexpr const char* kProgramName = "KorvaneConsole";

    Console(ConsoleView& view, Host& host, const Clock& clock,
            std::string settingsPath = kSettingsFile, std::unique_ptr<Odbc> odbc = nullptr);

    enum class StartOutcome {
        Running,
        EndProgram, // the server refused both logins; the message has been shown
    };
    // Reads the settings (writing the default file when it is missing), the days to keep archives
    // for and the plans, connects, fills the window and queues the start-up backups when asked
    // to. A settings file that cannot be read or written, or a listing that fails, throws: what
    // was set up so far stays.
    StartOutcome FormCreate();

    // "Backup instant": backs the database up at once unless a backup is already under way, and
    // says how it went. The window lets pending messages run before it reads the selected name.
    void BackupInstant(const std::string& dbName);

    Settings& settings() { return m_settings; }
    const std::string& settingsPath() const { return m_settingsPath; }
    Plans& plans() { return m_plans; }
    const Plans& plans() const { return m_plans; }
    BackupSchedule& schedule() { return m_schedule; }
    BackupJob& job() { return m_job; }

    // The window may close only while this is set.
    bool ExitRequested = false;

private:
    void readPlans();
    void fillDatabaseList();

    ConsoleView& m_view;
    Host& m_host;
    const std::string m_settingsPath;
    Settings m_settings;
    Plans m_plans;
    SqlConnection m_connection;
    TZip m_zip;
    JobHistory m_history;
    BackupJob m_job;
    BackupSchedule m_schedule;
};

} // namespace korvane
