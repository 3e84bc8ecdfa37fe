#include "restore/BackUpActions.h"

#include "archive/VerifiedCompress.h"
#include "common/BackupCommands.h"
#include "platform/FileIO.h"
#include "platform/FileStatus.h"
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
    , m_frame(frame) {}

void BackUpActions::sbBackUpClick() {
    const std::string dbName = m_view.databaseName();
    const std::string backupFile = m_view.backupFile();
    const bool zip = m_view.zipTicked();
    m_frame.run(
        [&] {
            if (!databaseChosen(dbName))
                return false;
            if (regularFileExists(backupFile) &&
                !m_host.askYesNo("Fisierul de back-up exista\r\nDoriti sa-l suprascrieti?"))
                return false;
            return m_frame.commandsSucceed([&] {
                m_connection.ExecuteMaintenanceCommand(ShrinkDatabaseCommand(dbName));
                m_connection.ExecuteMaintenanceCommand(BackupDatabaseCommand(dbName, backupFile));
            });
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
        [&] {
            return databaseChosen(dbName) && m_frame.commandsSucceed([&] {
                m_connection.ExecuteMaintenanceCommand(ShrinkDatabaseCommand(dbName));
            });
        },
        [&] { m_host.showMessage("Shrink-ul a fost realizat cu succes."); });
}

void BackUpActions::sbDeleteClick() {
    const std::string dbName = m_view.databaseName();
    const std::string question =
        "Baza de date " + dbName + " va fi stearsa definitiv!\r\nDoriti sa continuati?";
    m_frame.run(
        [&] {
            return databaseChosen(dbName) && m_host.askYesNo(question) &&
                   m_host.askYesNo(question) && m_frame.commandsSucceed([&] {
                       m_connection.ExecuteMaintenanceCommand(DropDatabaseCommand(dbName));
                   });
        },
        [&] { m_host.showMessage("Baza de date " + dbName + " a fost stearsa !"); });
}

bool BackUpActions::databaseChosen(const std::string& dbName) {
    if (!dbName.empty())
        return true;
    m_host.showMessage("Alegeti o baza de date.");
    return false;
}

bool BackUpActions::packAndRemove(const std::string& backupFile) {
    const std::string archive = ArchivePathFor(backupFile, m_clock.localNow());
    const bool packed = CompressFileVerified(m_zip, archive, backupFile);
    m_host.processPendingMessages();
    std::error_code error;
    return packed && removeFile(backupFile, error);
}

} // namespace korvane
