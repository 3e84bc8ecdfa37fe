#pragma once

#include "common/SqlConnection.h"
#include "common/SqlError.h"
#include "platform/Clock.h"
#include "platform/Host.h"
#include "restore/ActionFrame.h"
#include "restore/KnownDatabases.h"
#include "restore/RestoreCommands.h"
#include "restore/RestoreView.h"

#include <optional>
#include <string>

namespace korvane {

// "Restore": puts a database back from a backup file, its two files in the chosen folder under
// names made from the database's name, creating the database first when the server lacks it.
class DatabaseRestore {
public:
    DatabaseRestore(const RestoreView& view, Host& host, SqlConnection& connection,
                    ActionFrame& frame, KnownDatabases& knownDatabases, const Clock& clock);

    // A folder that cannot be made, a server that refuses both logins, a file list the server
    // cannot read and a failure of the closing option step reach the caller as errors; the last
    // only after the restore has been reported done.
    void sbRestoreClick();

private:
    struct Request {
        std::string dbName;
        std::string folder;
        std::string backupFile;
        int dataSizeMegabytes;
    };

    Request readRequest() const;
    bool restore(const Request& request);
    bool folderReady(const std::string& folder);
    bool databaseExists(const std::string& dbName);
    bool create(const Request& request, const DatabaseFiles& files);
    void readLogicalNames(const std::string& backupFile, DatabaseFiles& files);
    std::optional<SqlError> setTruncateLogOption(const std::string& dbName);

    const RestoreView& m_view;
    Host& m_host;
    SqlConnection& m_connection;
    ActionFrame& m_frame;
    KnownDatabases& m_knownDatabases;
    const Clock& m_clock;
};

} // namespace korvane
