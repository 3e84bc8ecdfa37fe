#include "console/engine/Console.h"

#include "common/ConnectFailure.h"
#include "common/DefaultSettings.h"
#include "common/NameRefusal.h"
#include "common/SqlEncryption.h"
#include "console/engine/ArchiveRetention.h"
#include "console/engine/PlanArea.h"
#include "console/engine/ScheduleLock.h"

namespace korvane {
namespace {

bool isOn(const Settings& settings, const char* key) {
    return GetSetting(settings, key) == "1";
}

const char* onOff(bool on) {
    return on ? "1" : "0";
}

} // namespace

Console::Console(ConsoleView& view, Host& host, const Clock& clock, std::string settingsPath,
                 std::unique_ptr<Odbc> odbc, std::string program)
    : m_view(view)
    , m_host(host)
    , m_settingsPath(std::move(settingsPath))
    , m_program(std::move(program))
    , m_connection(host, SqlTimeouts::console(), std::move(odbc))
    , m_zip(host)
    , m_history(m_settingsPath, m_program, clock)
    , m_job(m_connection, m_zip, view, host, clock, m_history)
    , m_schedule(m_plans, view, m_job, host, clock) {}

Console::StartOutcome Console::FormCreate() {
    if (!takeScheduleLock()) {
        ExitRequested = true;
        return StartOutcome::EndProgram;
    }
    readSettings();
    if (!connect()) {
        m_host.showMessage(connectFailedMessage(m_connection.openFailureReason()));
        ExitRequested = true;
        return StartOutcome::EndProgram;
    }
    fillDatabaseList();
    m_view.cbNetClick();
    m_view.enableMinimiseTimer();
    queueAtStartWhenAsked();
    return StartOutcome::Running;
}

bool Console::takeScheduleLock() {
    if (!m_scheduleLock)
        m_scheduleLock = lockSchedule(m_settingsPath, m_program);
    if (m_scheduleLock)
        return true;
    m_host.showMessage(scheduleTakenMessage(m_settingsPath));
    return false;
}

void Console::readSettings() {
    LoadSettings(m_settings, m_settingsPath, consoleDefaultSettings());
    m_login = {GetSetting(m_settings, "Server"), GetSetting(m_settings, "User"),
               GetSetting(m_settings, "Parola"), encryptionSetting(m_settings)};
    m_history.hide(m_login.password);
    m_history.hide(decodeSettingText(m_login.password)); // as the driver's texts would carry it
    m_job.setKeepDays(keepDaysFrom(GetSetting(m_settings, "PastreazaZile")));
    m_view.setBackupFolder(GetSetting(m_settings, "CaleBAK"));
    m_view.setNetworkFolder(GetSetting(m_settings, "CaleBAKNet"));
    m_view.setNetworkCopyTicked(isOn(m_settings, "Net"));
    m_view.setNetworkOnlyTicked(isOn(m_settings, "NetOnly"));
    readPlans();
}

bool Console::connect() {
    m_connection.setEncryption(m_login.encryption);
    return m_connection.OpenWithFallback(m_login.user, m_login.password, m_login.server) == 0;
}

void Console::queueAtStartWhenAsked() {
    if (isOn(m_settings, "BAKLASTART"))
        m_schedule.QueueAtStart();
}

void Console::readPlans() {
    m_plans = plansFromSettings(m_settings, openPlanArea(m_settings));
}

void Console::fillDatabaseList() {
    const StringList names = m_connection.ListUserDatabases();
    m_view.setDatabaseItems(names);
    if (m_plans.empty() || names.empty())
        return;
    for (const TpDataBase& record : m_plans)
        for (std::size_t item = 0; item < names.size(); ++item)
            if (record.DbName == names[item])
                m_view.tickDatabase(item);
    m_view.selectDatabase(0);
    m_view.clbDBClick();
}

void Console::BackupInstant(const std::string& dbName) {
    if (m_job.jobRunning()) {
        m_host.showMessage("Un backup este deja in curs. Incercati din nou dupa ce se termina.");
        return;
    }
    const int result = m_job.RunBackup(dbName, m_view.backupFolder(), BackupRequest::Operator);
    m_host.showMessage(result == 0 ? "Backup-ul a fost realizat cu succes."
                                   : "A intervenit o eroare. Verificati parametrii!");
    m_host.processPendingMessages();
}

void Console::savePlan(const TpDataBase& plan) {
    // Its line would read back as two at the next start, and the plan would be lost.
    if (const std::optional<std::string> why = whyNotInASettingsLine(plan.DbName)) {
        m_host.showMessage("Planul nu a fost salvat: numele bazei de date " + *why + ".");
        return;
    }
    SetSetting(m_settings, "CaleBAK", m_view.backupFolder());
    SetSetting(m_settings, "CaleBAKNet", m_view.networkFolder());
    SetSetting(m_settings, "Net", onOff(m_view.networkCopyTicked()));
    SetSetting(m_settings, "NetOnly", onOff(m_view.networkOnlyTicked()));
    SavePlan(m_settings, m_settingsPath, m_plans, plan, [this] { m_view.clbDBClick(); });
    m_view.clbDBClick();
}

} // namespace korvane
