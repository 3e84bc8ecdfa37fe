#include "restore/BackUpActions.h"

#include "common/BackupCommands.h"
#include "platform/FileError.h"
#include "platform/FileIO.h"
#include "platform/FileStatus.h"
#include "platform/ServerFolders.h"
#include "restore/RestoreCommands.h"
#include "restore/ToolPaths.h"

namespace korvane {

BackUpActions::BackUpActions(const RestoreView& view, Host& host, SqlConnection& connection,
                             TZip& zip, const Clock& clock, ActionFrame& frame)
    : m_view(view)
    , m_host(host)
    , m_connection(connection)
    , m_zip(zip)
    , m_clock(clock)
    , m_frame(frame)
    , m_packingErrors(zip) {}

void BackUpActions::sbBackUpClick() {
    const std::string dbName = m_view.databaseName();
    const std::string backupFile = m_view.backupFile();
    const bool zip = m_view.zipTicked();
    m_frame.run(
        "Back-up", dbName,
        [&] {
            if (!databaseChosen(dbName))
                return false;
            if (regularFileExists(backupFile) &&
                !m_host.askYesNo("Fisierul de back-up exista\r\nDoriti sa-l suprascrieti?"))
                return false;
            HistoryEntry& entry = m_frame.entry();
            entry.add("bak", backupFile);
            if (!m_frame.commandsSucceed([&] {
                    entry.timed("shrink", m_clock, [&] {
                        m_connection.ExecuteMaintenanceCommand(shrinkDatabaseCommand(dbName));
                    });
                    entry.timed("backup", m_clock, [&] {
                        m_connection.ExecuteMaintenanceCommand(
                            backupDatabaseCommand(dbName, backupFile));
                    });
                }))
                return false;
            restrictBackupFile(backupFile);
            entry.addFileSize("bak_octeti", backupFile);
            return true;
        },
        [&] {
            m_host.showMessage(!zip || packAndRemove(backupFile)
                                   ? "Backup-ul a fost realizat cu succes."
                                   : "A intervenit o eroare. Verificati parametrii!");
        });
}

void BackUpActions::sbShrinkClick() {
    const std::string dbName = m_view.databaseName();
    m_frame.run(
        "Shrink", dbName,
        [&] {
            return databaseChosen(dbName) && m_frame.commandsSucceed([&] {
                m_frame.entry().timed("shrink", m_clock, [&] {
                    m_connection.ExecuteMaintenanceCommand(shrinkDatabaseCommand(dbName));
                });
            });
        },
        [&] { m_host.showMessage("Shrink-ul a fost realizat cu succes."); });
}

void BackUpActions::sbDeleteClick() {
    const std::string dbName = m_view.databaseName();
    const std::string question =
        "Baza de date " + dbName + " va fi stearsa definitiv!\r\nDoriti sa continuati?";
    m_frame.run(
        "Delete", dbName,
        [&] {
            return databaseChosen(dbName) && m_host.askYesNo(question) &&
                   m_host.askYesNo(question) && m_frame.commandsSucceed([&] {
                       m_connection.ExecuteMaintenanceCommand(dropDatabaseCommand(dbName));
                   });
        },
        [&] { m_host.showMessage("Baza de date " + dbName + " a fost stearsa !"); });
}

bool BackUpActions::databaseChosen(const std::string& dbName) {
    return !dbName.empty() || m_frame.refuse("Alegeti o baza de date.");
}

// The operator is told only that it failed; the history says why.
bool BackUpActions::packAndRemove(const std::string& backupFile) {
    HistoryEntry& entry = m_frame.entry();
    const std::string archive = archivePathFor(backupFile, m_clock.localNow());
    m_packingErrors.clear();
    const bool packed = entry.timed("arhivare", m_clock,
                                    [&] { return m_zip.CompressFile(archive, backupFile) == 1; });
    m_host.processPendingMessages();
    if (!packed) {
        entry.fail(m_packingErrors.failureText(backupFile, archive));
        return false;
    }
    entry.add("arhiva", archive);
    entry.addFileSize("arhiva_octeti", archive);
    try {
        removeFile(backupFile);
        return true;
    } catch (const FileError& error) {
        entry.fail(error.what());
        return false;
    }
}

} // namespace korvane
