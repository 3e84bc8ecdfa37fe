#include "console/engine/BackupJob.h"

#include "common/BackupCommands.h"
#include "common/ClosesAtEnd.h"
#include "common/TimeStamp.h"
#include "platform/FileError.h"
#include "platform/FileIO.h"
#include "platform/Paths.h"
#include "platform/Raised.h"

#include <filesystem>

namespace korvane {
namespace {

std::string folderOf(const std::string& parent, const std::string& name) {
    return parent + name + nativeSeparator();
}

std::string fileNameOf(const std::string& path) {
    return std::filesystem::path(path).filename().string();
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
    const Raised running(m_running);
    const std::string databaseFolder = folderOf(backupFolder, dbName);
    const std::string baseName = databaseFolder + dbName + FormatTimeStamp(m_clock.localNow());
    const std::string backupFile = baseName + ".bak";
    std::error_code ignored; // a folder that cannot be made fails the backup command
    std::filesystem::create_directories(databaseFolder, ignored);

    const ClosesAtEnd closes(m_connection);
    const WaitCursor wait(m_host);
    if (!shrinkAndBackUp(dbName, backupFile))
        return -1;
    return packAndRemove(dbName, backupFile, baseName + ".zip");
}

bool BackupJob::shrinkAndBackUp(const std::string& dbName, const std::string& backupFile) {
    try {
        m_connection.ExecuteCommand(ShrinkDatabaseCommand(dbName));
        m_connection.ExecuteCommand(BackupDatabaseCommand(dbName, backupFile));
        return true;
    } catch (const std::exception& error) {
        m_host.showMessage(error.what());
        return false;
    }
}

int BackupJob::packAndRemove(const std::string& dbName, const std::string& backupFile,
                             const std::string& archivePath) {
    m_packingErrors.clear();
    if (m_zip.CompressFile(archivePath, backupFile) != 1) {
        m_host.showMessage(packingFailureText(backupFile));
        return -1;
    }
    std::error_code error;
    if (!std::filesystem::remove(backupFile, error))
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
    std::filesystem::create_directories(networkFolder, error);
    if (error) {
        m_host.showMessage("Nu-i folder");
        return;
    }
    const std::string copy = networkFolder + fileNameOf(archivePath);
    bool copied = false;
    bool same = false;
    try {
        m_host.runLong([&] {
            const auto betweenBlocks = [this] {
                m_host.longOperationCheckpoint();
            };
            copied = copyFileWithoutOverwrite(archivePath, copy, betweenBlocks);
            same = copied && sameContent(archivePath, copy, betweenBlocks);
        });
    } catch (const FileError&) {
        // A failed copy stops here without a message; the local archive stays.
    }
    if (copied && !same) {
        std::filesystem::remove(copy, error); // ours, and not a copy of the archive
        return;
    }
    if (copied && m_view.networkOnlyTicked())
        std::filesystem::remove(archivePath, error);
}

} // namespace korvane
