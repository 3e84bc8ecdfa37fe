#include "restore/RestoreTool.h"

#include "common/ConnectFailure.h"
#include "common/DefaultSettings.h"
#include "common/SqlEncryption.h"
#include "platform/AsciiText.h"
#include "platform/ScopedFlag.h"

namespace korvane {

RestoreTool::RestoreTool(RestoreView& view, Host& host, const Clock& clock,
                         std::string settingsPath)
    : m_view(view)
    , m_host(host)
    , m_settingsPath(std::move(settingsPath))
    , m_connection(host, SqlTimeouts::restoreTool())
    , m_zip(host)
    , m_history(m_settingsPath, kProgramName, clock)
    , m_frame(host, m_connection, m_history, [this] { SaveToolSettings(); })
    , m_restore(view, host, m_connection, m_frame, m_knownDatabases, clock)
    , m_backUp(view, host, m_connection, m_zip, clock, m_frame) {}

void RestoreTool::FormCreate() {
    LoadSettings(m_settings, m_settingsPath, restoreDefaultSettings());
    m_connection.setEncryption(encryptionSetting(m_settings));
    m_view.setServer2005Selected(trimBlanks(GetSetting(m_settings, "TipServer")) == "2005");
    m_view.setServer(GetSetting(m_settings, "Server"));
    // The login lives only in its boxes: never read from the file nor written to it.
    m_view.setLogin({}, {});
    m_view.setDatabaseFolder(GetSetting(m_settings, "CaleFisiereBD"));
    m_view.setBackupFile(GetSetting(m_settings, "CaleFisierBak"));
    m_knownDatabases = KnownDatabases::fromStored(GetSetting(m_settings, "DataBases"));
    m_view.setZipTicked(GetSetting(m_settings, "Zip") == "1");
    // The remembered names go in before the mode switch, so that back-up mode keeps the
    // server's list.
    m_view.setDatabaseItems(m_knownDatabases.names());
    if (GetSetting(m_settings, "Backup") == "1")
        m_view.setBackUpTicked(true);
}

void RestoreTool::cbBackUpClick(bool ticked) {
    if (!ticked) {
        m_view.showRestoreMode();
        m_view.setDatabaseItems(m_knownDatabases.names());
        return;
    }
    const ScopedFlag busy(m_busy);
    m_history.hide(m_view.password()); // the later actions reconnect with it
    if (m_connection.OpenSqlLogin(m_view.user(), m_view.password(), m_view.server()) != 0) {
        m_host.showMessage(connectFailedMessage(m_connection.openFailureReason()));
        m_view.setBackUpTicked(false);
        return;
    }
    m_view.showBackUpMode();
    m_view.setDatabaseItems(m_connection.ListAllDatabases());
}

void RestoreTool::SaveToolSettings() {
    SetSetting(m_settings, "CaleFisiereBD", m_view.databaseFolder());
    SetSetting(m_settings, "CaleFisierBak", m_view.backupFile());
    SetSetting(m_settings, "DataBases", m_knownDatabases.stored());
    SaveSettings(m_settingsPath, m_settings);
}

void RestoreTool::sbRestoreClick() {
    run([&] { m_restore.sbRestoreClick(); });
}

void RestoreTool::sbBackUpClick() {
    run([&] { m_backUp.sbBackUpClick(); });
}

void RestoreTool::sbShrinkClick() {
    run([&] { m_backUp.sbShrinkClick(); });
}

void RestoreTool::sbDeleteClick() {
    run([&] { m_backUp.sbDeleteClick(); });
}

void RestoreTool::run(const std::function<void()>& action) {
    const ScopedFlag busy(m_busy);
    m_history.hide(m_view.password());
    action();
}

} // namespace korvane
