#include "console/engine/BackupJob.h"

#include "common/BackupCommands.h"
#include "common/ConnectionCloser.h"
#include "common/DatabaseState.h"
#include "common/NameRefusal.h"
#include "common/TimeStamp.h"
#include "console/engine/ArchiveRetention.h"
#include "platform/FileError.h"
#include "platform/FileIO.h"
#include "platform/Paths.h"
#include "platform/ScopedFlag.h"
#include "platform/ServerFolders.h"

namespace korvane {
namespace {

std::string folderOf(const std::string& parent, const std::string& name) {
    return parent + name + nativeSeparator();
}

} // namespace

BackupJob::BackupJob(SqlConnection& connection, TZip& zip, const ConsoleView& view, Host& host,
                     const Clock& clock, JobHistory& history)
    : m_connection(connection)
    , m_zip(zip)
    , m_view(view)
    , m_host(host)
    , m_clock(clock)
    , m_history(history)
    , m_packingErrors(zip) {}

const char* BackupJob::actionOf(BackupRequest request) {
    return request == BackupRequest::Operator ? "Backup instant" : "Backup";
}

int BackupJob::RunBackup(const std::string& dbName, const std::string& backupFolder) {
    return RunBackup(dbName, backupFolder, BackupRequest::Scheduled);
}

int BackupJob::RunBackup(const std::string& dbName, const std::string& backupFolder,
                         BackupRequest request) {
    const ScopedFlag running(m_running);
    m_entry = HistoryEntry(actionOf(request), dbName);
    m_entryRecorded = false;
    try {
        const int result = backUp(dbName, backupFolder, request);
        recordEntry();
        return result;
    } catch (const std::exception& error) {
        m_entry.fail(error.what());
        recordEntry();
        throw;
    }
}

void BackupJob::recordEntry() {
    if (!m_entryRecorded)
        m_history.record(m_entry);
    m_entryRecorded = true;
}

// The line goes to the history before the box: a box that nobody closes at night must not keep
// the failure from the record.
void BackupJob::failWith(const std::string& text) {
    m_entry.fail(text);
    recordEntry();
    m_host.showMessage(text);
}

int BackupJob::backUp(const std::string& dbName, const std::string& backupFolder,
                      BackupRequest request) {
    if (const std::optional<std::string> why = whyNotAFolderName(dbName)) {
        refuseName(*why, request);
        return -1;
    }
    const std::string databaseFolder = folderOf(backupFolder, dbName);
    const std::string baseName = databaseFolder + dbName + formatTimeStamp(m_clock.localNow());
    const std::string backupFile = baseName + ".bak";
    const std::string archivePath = baseName + ".zip";

    const ConnectionCloser closes(m_connection);
    const WaitCursor wait(m_host);
    std::optional<DatabaseState> state;
    if (!serverSucceeds([&] { state = readDatabaseState(m_connection, dbName); }))
        return -1;
    if (request == BackupRequest::Scheduled && state && !state->online) {
        m_entry.fail("Baza de date nu este online; backup-ul programat a fost sarit.");
        return -1;
    }
    std::error_code ignored; // a folder that cannot be made fails the backup command
    createServerFolders(databaseFolder, ignored);
    const bool shrink = !(state && state->readOnly);
    if (!serverSucceeds([&] {
            if (shrink)
                m_entry.timed("shrink", m_clock, [&] {
                    m_connection.ExecuteMaintenanceCommand(shrinkDatabaseCommand(dbName));
                });
            m_entry.timed("backup", m_clock, [&] {
                m_connection.ExecuteMaintenanceCommand(backupDatabaseCommand(dbName, backupFile));
            });
        }) ||
        packAndRemove(backupFile, archivePath) != 0)
        return -1;
    copyAndRemoveExpired(dbName, databaseFolder, archivePath);
    return 0;
}

// The schedule would say it at every planned run, so only the operator gets a box.
void BackupJob::refuseName(const std::string& why, BackupRequest request) {
    const std::string text = "Backup-ul nu a fost facut: numele bazei de date " + why +
                             " si nu poate fi numele unui folder.";
    if (request == BackupRequest::Operator)
        failWith(text);
    else
        m_entry.fail(text);
}

bool BackupJob::serverSucceeds(const std::function<void()>& work) {
    try {
        work();
        return true;
    } catch (const std::exception& error) {
        failWith(error.what());
        return false;
    }
}

int BackupJob::packAndRemove(const std::string& backupFile, const std::string& archivePath) {
    restrictBackupFile(backupFile);
    m_packingErrors.clear();
    m_entry.addFileSize("bak_octeti", backupFile);
    if (!m_entry.timed("arhivare", m_clock,
                       [&] { return m_zip.CompressFile(archivePath, backupFile) == 1; })) {
        failWith(m_packingErrors.failureText(backupFile, archivePath));
        return -1;
    }
    m_entry.add("arhiva", archivePath);
    m_entry.addFileSize("arhiva_octeti", archivePath);
    try {
        removeFile(backupFile);
        return 0;
    } catch (const FileError& error) {
        m_entry.fail(error.what());
        return -1;
    }
}

void BackupJob::copyAndRemoveExpired(const std::string& dbName, const std::string& databaseFolder,
                                     const std::string& archivePath) {
    const std::string archiveName = fileNameOf(archivePath);
    if (m_view.networkCopyTicked()) {
        const std::string networkFolder = folderOf(m_view.networkFolder(), dbName);
        const NetworkCopyResult copy = m_entry.timed(
            "copiere_retea", m_clock, [&] { return CopyToNetwork(archivePath, networkFolder); });
        m_entry.add("retea", copy.outcome);
        // Only a network folder that this job's archive reached is thinned out.
        if (copy.placed)
            removeExpired(networkFolder, dbName, archiveName);
    }
    removeExpired(databaseFolder, dbName, archiveName);
}

void BackupJob::removeExpired(const std::string& folder, const std::string& dbName,
                              const std::string& archiveName) {
    if (!m_keepDays)
        return;
    const RemovedArchives result =
        removeExpiredArchives(folder, dbName, *m_keepDays, m_clock.localNow(), archiveName);
    for (const std::string& path : result.removed)
        m_entry.add("sters", path);
    for (const std::string& failure : result.failures)
        m_entry.add("eroare_stergere", failure);
}

NetworkCopyResult BackupJob::CopyToNetwork(const std::string& archivePath,
                                           const std::string& networkFolder) {
    m_host.processPendingMessages();
    std::error_code error;
    if (!createServerFolders(networkFolder, error)) {
        m_host.showMessage("Nu-i folder");
        const FileError failure("Cannot create the folder", networkFolder, error.value());
        return {false, std::string("Nu-i folder (") + failure.what() + ")"};
    }
    const std::string target = networkFolder + fileNameOf(archivePath);
    bool copied = false;
    bool same = false;
    std::string reason;
    try {
        const auto betweenBlocks = [this] {
            m_host.longOperationCheckpoint();
        };
        // The copy is closed before it is read back: Windows keeps writers out of a file being
        // read.
        m_host.runLong([&] {
            copied = copyFileWithoutOverwrite(archivePath, target, NewFilePermissions::Backup,
                                              betweenBlocks);
        });
        if (copied)
            m_host.runLong([&] { same = sameContent(archivePath, target, betweenBlocks); });
    } catch (const FileError& copyError) {
        reason = copyError.what();
    }
    if (copied && !same) {
        // The copy is ours, and not a copy of the archive.
        std::string outcome =
            reason.empty() ? "the copy does not read back as the archive" : reason;
        try {
            removeFile(target);
            outcome += "; the copy was removed";
        } catch (const FileError& failure) {
            outcome += std::string("; the copy stays: ") + failure.what();
        }
        return {false, "esuata (" + outcome + ")"};
    }
    // A failed copy stops here without a message; the local archive stays.
    if (!reason.empty())
        return {false, "esuata (" + reason + ")"};
    if (!copied)
        return {false, "exista deja " + target};
    if (!m_view.networkOnlyTicked())
        return {true, "copiata " + target};
    try {
        removeFile(archivePath);
        return {true, "copiata " + target + ", arhiva locala stearsa"};
    } catch (const FileError& failure) {
        return {true, "copiata " + target + ", arhiva locala pastrata (" + failure.what() + ")"};
    }
}

} // namespace korvane
