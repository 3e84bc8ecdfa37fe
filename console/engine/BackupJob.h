#pragma once

#include "archive/TZip.h"
#include "common/SqlConnection.h"
#include "console/engine/BackupRunner.h"
#include "console/engine/ConsoleView.h"
#include "platform/Clock.h"
#include "platform/Host.h"

#include <string>
#include <vector>

namespace korvane {

// Backs one database up: shrink, a full backup to a time-stamped .bak in the database's own
// folder, the .bak packed into an archive of the same name and removed, and the archive copied to
// the network folder when the window says so.
class BackupJob : public BackupRunner {
public:
    BackupJob(SqlConnection& connection, TZip& zip, const ConsoleView& view, Host& host,
              const Clock& clock);

    // 0 when the archive holds the backup and the .bak is gone, -1 otherwise. The .bak is removed
    // only when the archive writer has read its new entry back and found the backup's bytes.
    int RunBackup(const std::string& dbName, const std::string& backupFolder) override;
    // Copies the archive into networkFolder (created when missing) unless a file of its name is
    // there, and reads the copy back: a copy that differs from the archive is removed. Removes
    // the local archive after a good copy when "Bak numai in retea" is ticked.
    void CopyToNetwork(const std::string& archivePath, const std::string& networkFolder);

    bool jobRunning() const override { return m_running; }

private:
    bool shrinkAndBackUp(const std::string& dbName, const std::string& backupFile);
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
