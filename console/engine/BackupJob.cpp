#include "console/engine/BackupJob.h"

#include "archive/VerifiedCompress.h"
#include "common/BackupCommands.h"
#include "common/ClosesAtEnd.h"
#include "common/DatabaseState.h"
#include "common/TimeStamp.h"
#include "platform/FileError.h"
#include "platform/FileIO.h"
#include "platform/Paths.h"
#include "platform/Raised.h"
#include "platform/ServerFolders.h"

namespace korvane {
namespace {

std::string folderOf(const std::string& parent, const std::string& name) {
    return parent + name + nativeSeparator();
}

} // namespace

BackupJob::BackupJob(SqlConnection& connection, TZip& zip, const ConsoleView& view, Host& host,
                     const Clock& clock)
    : m_connection(connection)
    , m_zip(zip)
    , m_view(view)
    , m_host(host)
    , m_clock(clock) {
    m_zip.OnError = [this](const std::string&, int, const std::string& text) {
        m_packingErrors.push_back(text);
    };
}

int BackupJob::RunBackup(const std::string& dbName, const std::string& backupFolder) {
    return RunBackup(dbName, backupFolder, BackupRequest::Scheduled);
}

int BackupJob::RunBackup(const std::string& dbName, const std::string& backupFolder,
                         BackupRequest request) {
    const Raised running(m_running);
    const std::string databaseFolder = folderOf(backupFolder, dbName);
    const std::string baseName = databaseFolder + dbName + FormatTimeStamp(m_clock.localNow());
    const std::string backupFile = baseName + ".bak";

    const ClosesAtEnd closes(m_connection);
    const WaitCursor wait(m_host);
    std::optional<DatabaseState> state;
    if (!serverSucceeds([&] { state = ReadDatabaseState(m_connection, dbName); }))
        return -1;
    if (request == BackupRequest::Scheduled && state && !state->online)
        return -1;
    std::error_code ignored; // a folder that cannot be made fails the backup command
    createServerFolders(databaseFolder, ignored);
    const bool shrink = !(state && state->readOnly);
    if (!serverSucceeds([&] {
            if (shrink)
                m_connection.ExecuteMaintenanceCommand(ShrinkDatabaseCommand(dbName));
            m_connection.ExecuteMaintenanceCommand(BackupDatabaseCommand(dbName, backupFile));
        }))
        return -1;
    return packAndRemove(dbName, backupFile, baseName + ".zip");
}

bool BackupJob::serverSucceeds(const std::function<void()>& work) {
    try {
        work();
        return true;
    } catch (const std::exception& error) {
        m_host.showMessage(error.what());
        return false;
    }
}

int BackupJob::packAndRemove(const std::string& dbName, const std::string& backupFile,
                             const std::string& archivePath) {
    m_packingErrors.clear();
    if (!CompressFileVerified(m_zip, archivePath, backupFile)) {
        m_host.showMessage(packingFailureText(backupFile));
        return -1;
    }
    std::error_code error;
    if (!removeFile(backupFile, error))
        return -1;
    if (m_view.networkCopyTicked())
        CopyToNetwork(archivePath, folderOf(m_view.networkFolder(), dbName));
    return 0;
}

std::string BackupJob::packingFailureText(const std::string& backupFile) const {
    std::string text = "Backup-ul nu a putut fi arhivat";
    if (!m_packingErrors.empty())
        text += " (" + m_packingErrors.back() + ")";
    return text + ".\r\nFisierul de backup a fost pastrat:\r\n" + backupFile;
}

void BackupJob::CopyToNetwork(const std::string& archivePath, const std::string& networkFolder) {
    m_host.processPendingMessages();
    std::error_code error;
    if (!createFolders(networkFolder, error)) {
        m_host.showMessage("Nu-i folder");
        return;
    }
    bool copied = false;
    try {
        copied = m_host.runLong([&] {
            return copyFileWithoutOverwrite(archivePath, networkFolder + fileNameOf(archivePath),
                                            [this] { m_host.longOperationCheckpoint(); });
        });
    } catch (const FileError&) {
        return; // a failed copy stops here without a message; the local archive stays
    }
    if (copied && m_view.networkOnlyTicked())
        removeFile(archivePath, error);
}

} // namespace korvane
