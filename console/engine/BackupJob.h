#pragma once

#include "archive/TZip.h"
#include "common/SqlConnection.h"
#include "console/engine/BackupRunner.h"
#include "console/engine/ConsoleView.h"
#include "platform/Clock.h"
#include "platform/Host.h"

#include <functional>
#include <string>
#include <vector>

namespace korvane {

// Who asks for a backup. The schedule passes over a database that is not online (offline,
// restoring, a snapshot...) without a word, since its box would come back at every planned run;
// the operator's "Backup instant" is shown the server's reason.
enum class BackupRequest { Scheduled, Operator };

// Backs one database up: shrink (not of a read-only database), a full backup to a time-stamped
// .bak in the database's own folder, the .bak packed into an archive of the same name and
// removed, and the archive copied to the network folder when the window says so.
class BackupJob : public BackupRunner {
public:
    BackupJob(SqlConnection& connection, TZip& zip, const ConsoleView& view, Host& host,
              const Clock& clock);

    // 0 when the archive holds the backup and the .bak is gone, -1 otherwise (also for a database
    // passed over). The .bak is removed only when the archive on disk verifiably holds it.
    int RunBackup(const std::string& dbName, const std::string& backupFolder,
                  BackupRequest request);
    // A scheduled backup.
    int RunBackup(const std::string& dbName, const std::string& backupFolder) override;
    // Copies the archive into networkFolder (created when missing) unless a file of its name is
    // there; removes the local archive after a copy when "Bak numai in retea" is ticked.
    void CopyToNetwork(const std::string& archivePath, const std::string& networkFolder);

    bool jobRunning() const override { return m_running; }

private:
    // Runs server work; a failure's text is shown and false returned.
    bool serverSucceeds(const std::function<void()>& work);
    int packAndRemove(const std::string& dbName, const std::string& backupFile,
                      const std::string& archivePath);
    std::string packingFailureText(const std::string& backupFile) const;

    SqlConnection& m_connection;
    TZip& m_zip;
    const ConsoleView& m_view;
    Host& m_host;
    const Clock& m_clock;
    bool m_running = false;
    std::vector<std::string> m_packingErrors;
};

} // namespace korvane
