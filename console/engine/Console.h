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
#include "platform/FileLock.h"
#include "platform/Host.h"

#include <memory>
#include <optional>
#include <string>

namespace korvane {

// What the console keeps for its whole run, its start-up and its immediate backup. The window
// creates it with itself as the view and host; the service, with a view and a host of its own.
class Console {
public:
    static constexpr const char* kSettingsFile = "backup.ini";
    // How the history names this program.
    static constexpr const char* kProgramName = "KorvaneConsole";

    // program: how the history and the schedule's lock name the program running it.
    Console(ConsoleView& view, Host& host, const Clock& clock,
            std::string settingsPath = kSettingsFile, std::unique_ptr<Odbc> odbc = nullptr,
            std::string program = kProgramName);

    enum class StartOutcome {
        Running,
        // Another program runs this schedule, or the server refused both logins; the message
        // has been shown.
        EndProgram,
    };
    // Takes the schedule's lock, reads the settings (writing the default file when it is
    // missing), the days to keep archives for and the plans, connects, fills the window and
    // queues the start-up backups when asked to. A lock file or a settings file that cannot be
    // read or written, or a listing that fails, throws: what was set up so far stays.
    StartOutcome FormCreate();

    // The steps of FormCreate, for a program without a window that runs them its own way.
    //
    // False when another program holds the schedule's lock; the message has been shown.
    bool takeScheduleLock();
    // The settings, the days to keep archives for, the folders, the network options and the
    // plans. Throws FileError, the settings read before staying as they were.
    void readSettings();
    // Connects with the login the settings name, or Windows authentication; false when neither
    // opened, connection().openFailureReason() saying why.
    bool connect();
    // The server's user databases into the window's list, those that plans name ticked and the
    // first one shown. Throws SqlError.
    void fillDatabaseList();
    // Queues every planned database when the settings ask for a backup at start.
    void queueAtStartWhenAsked();

    // What connect() logs in with, as the settings read last name it.
    struct Login {
        std::string server;
        std::string user;
        std::string password;
        SqlEncryption encryption = SqlEncryption::WhenOffered;
        bool operator==(const Login&) const = default;
    };
    const Login& login() const { return m_login; }

    // "Backup instant": backs the database up at once unless a backup is already under way, and
    // says how it went. The window lets pending messages run before it reads the selected name.
    void BackupInstant(const std::string& dbName);
    // The plan editor's Save: the folder and network options as the window shows them into the
    // settings, then the plan saved with them, the list's click handler run after each. A name
    // that cannot stand in a line of the settings is refused with a message, nothing written.
    void savePlan(const TpDataBase& plan);

    Settings& settings() { return m_settings; }
    const std::string& settingsPath() const { return m_settingsPath; }
    Plans& plans() { return m_plans; }
    const Plans& plans() const { return m_plans; }
    BackupSchedule& schedule() { return m_schedule; }
    BackupJob& job() { return m_job; }
    SqlConnection& connection() { return m_connection; }
    JobHistory& history() { return m_history; }

    // The window may close only while this is set.
    bool ExitRequested = false;

private:
    void readPlans();

    ConsoleView& m_view;
    Host& m_host;
    const std::string m_settingsPath;
    const std::string m_program;
    std::optional<FileLock> m_scheduleLock;
    Settings m_settings;
    Login m_login;
    Plans m_plans;
    SqlConnection m_connection;
    TZip m_zip;
    JobHistory m_history;
    BackupJob m_job;
    BackupSchedule m_schedule;
};

} // namespace korvane
