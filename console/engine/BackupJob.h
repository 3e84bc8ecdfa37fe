#pragma once

#include "archive/PackingErrors.h"
#include "archive/TZip.h"
#include "common/HistoryEntry.h"
#include "common/JobHistory.h"
#include "common/SqlConnection.h"
#include "console/engine/BackupRunner.h"
#include "console/engine/ConsoleView.h"
#include "console/engine/NetworkCopyResult.h"
#include "platform/Clock.h"
#include "platform/Host.h"

#include <functional>
#include <optional>
#include <string>

namespace korvane {

// Who asks for a backup. The schedule passes over a database that is not online (offline,
// restoring, a snapshot...) without a box, since it would come back at every planned run, and
// says so in the history; the operator's "Backup instant" is shown the server's reason.
enum class BackupRequest { Scheduled, Operator };

// Backs one database up: shrink (not of a read-only database), a full backup to a time-stamped
// .bak in the database's own folder, the .bak packed into an archive of the same name and
// removed, and the archive copied to the network folder when the window says so. After a success
// the database's archives older than the days to keep are removed. Every job leaves one line in
// the history.
class BackupJob : public BackupRunner {
public:
    // The action of a job's line in the history: "Backup" for one the schedule queued (a plan
    // due, or the start), "Backup instant" for the operator's.
    static const char* actionOf(BackupRequest request);

    BackupJob(SqlConnection& connection, TZip& zip, const ConsoleView& view, Host& host,
              const Clock& clock, JobHistory& history);

    // 0 when the archive holds the backup and the .bak is gone, -1 otherwise (also for a database
    // passed over). The .bak is removed only when the archive writer has read its new entry back
    // and found the backup's bytes.
    int RunBackup(const std::string& dbName, const std::string& backupFolder,
                  BackupRequest request);
    // A scheduled backup.
    int RunBackup(const std::string& dbName, const std::string& backupFolder) override;
    // Copies the archive into networkFolder (created when missing) unless a file of its name is
    // there, and reads the copy back: a copy that differs from the archive is removed. Removes
    // the local archive after a good copy when "Bak numai in retea" is ticked.
    NetworkCopyResult CopyToNetwork(const std::string& archivePath,
                                    const std::string& networkFolder);

    // Archives older than this many days are removed after each successful backup; none: every
    // archive is kept.
    void setKeepDays(std::optional<int> days) { m_keepDays = days; }

    bool jobRunning() const override { return m_running; }
    // The history line of the job under way, or of the last one.
    const HistoryEntry& lastEntry() const { return m_entry; }

private:
    int backUp(const std::string& dbName, const std::string& backupFolder, BackupRequest request);
    // A name that cannot be a folder's is never made into a path.
    void refuseName(const std::string& why, BackupRequest request);
    // Runs server work; a failure's text is recorded and shown, and false returned.
    bool serverSucceeds(const std::function<void()>& work);
    int packAndRemove(const std::string& backupFile, const std::string& archivePath);
    void copyAndRemoveExpired(const std::string& dbName, const std::string& databaseFolder,
                              const std::string& archivePath);
    void removeExpired(const std::string& folder, const std::string& dbName,
                       const std::string& archiveName);
    void failWith(const std::string& text);
    void recordEntry();

    SqlConnection& m_connection;
    TZip& m_zip;
    const ConsoleView& m_view;
    Host& m_host;
    const Clock& m_clock;
    JobHistory& m_history;
    std::optional<int> m_keepDays;
    bool m_running = false;
    PackingErrors m_packingErrors;
    HistoryEntry m_entry; // the running job's line
    bool m_entryRecorded = false;
};

} // namespace korvane
