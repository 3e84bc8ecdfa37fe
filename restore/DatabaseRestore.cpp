#include "restore/DatabaseRestore.h"

#include "common/NameRefusal.h"
#include "platform/FileError.h"
#include "platform/FileStatus.h"
#include "platform/ServerFolders.h"
#include "restore/ToolPaths.h"

#include <cerrno>

namespace korvane {
namespace {

// The server's answer for a procedure it does not have.
constexpr long kNoSuchProcedure = 2812;
// The server's answer for a primary file smaller than its model database, which is 8 MB from
// SQL Server 2016 on.
constexpr long kPrimaryFileTooSmall = 1803;

std::optional<SqlError> failureOf(const std::function<void()>& command) {
    try {
        command();
        return std::nullopt;
    } catch (const SqlError& error) {
        return error;
    }
}

} // namespace

DatabaseRestore::DatabaseRestore(const RestoreView& view, Host& host, SqlConnection& connection,
                                 ActionFrame& frame, KnownDatabases& knownDatabases,
                                 const Clock& clock)
    : m_view(view)
    , m_host(host)
    , m_connection(connection)
    , m_frame(frame)
    , m_knownDatabases(knownDatabases)
    , m_clock(clock) {}

void DatabaseRestore::sbRestoreClick() {
    const Request request = readRequest();
    std::optional<SqlError> optionFailure;
    m_frame.run(
        "Restore", request.dbName,
        [&] {
            if (!restore(request))
                return false;
            optionFailure = setTruncateLogOption(request.dbName);
            m_knownDatabases.remember(request.dbName);
            return true;
        },
        [&] {
            m_host.showMessage("Baza de date a fost restaurata.");
            if (optionFailure)
                throw *optionFailure;
        });
}

DatabaseRestore::Request DatabaseRestore::readRequest() const {
    return {m_view.databaseName(), m_view.databaseFolder(), m_view.backupFile(),
            m_view.server2005Selected() ? 2 : 1};
}

bool DatabaseRestore::restore(const Request& request) {
    // The database's files are named after it.
    if (const std::optional<std::string> why = whyNotAFolderName(request.dbName))
        return m_frame.refuse("Restaurarea nu a fost facuta: numele bazei de date " + *why +
                              " si nu poate fi parte din numele unui fisier.");
    if (!folderReady(request.folder))
        return false;
    if (!regularFileExists(request.backupFile))
        return m_frame.refuse("Fisierul de back-up nu exista\r\nVa rugam sa-l alegeti?");
    // When neither login works, the next command says why.
    m_connection.OpenWithFallback(m_view.user(), m_view.password(), m_view.server());

    const std::string folder = folderWithSeparator(request.folder);
    DatabaseFiles files{
        {}, folder + request.dbName + "_DATA.MDF", {}, folder + request.dbName + "_LOG.LDF"};
    if (!databaseExists(request.dbName) && !create(request, files))
        return false;
    if (!m_host.askYesNo("Baza de date exista\r\nDoriti sa fie restaurata?"))
        return false;
    readLogicalNames(request.backupFile, files);
    HistoryEntry& entry = m_frame.entry();
    entry.add("bak", request.backupFile);
    entry.add("date", files.dataFile);
    entry.add("log", files.logFile);
    return m_frame.commandsSucceed([&] {
        entry.timed("restore", m_clock, [&] {
            m_connection.ExecuteMaintenanceCommand(
                restoreDatabaseCommand(request.dbName, request.backupFile, files));
        });
    });
}

bool DatabaseRestore::folderReady(const std::string& folder) {
    if (folderExists(folder))
        return true;
    if (!m_host.askYesNo(
            "Folderul pentru fisierele bazei de date nu exista\r\n Doriti sa fie creat?"))
        return false;
    if (folder.empty())
        throw FileError("Cannot create the folder", folder, ENOENT);
    // A folder that cannot be made shows up as the server's error when it writes the files.
    std::error_code ignored;
    createServerFolders(folder, ignored);
    return true;
}

bool DatabaseRestore::create(const Request& request, const DatabaseFiles& files) {
    const auto createSized = [&](std::optional<int> dataSizeMegabytes) {
        m_connection.ExecuteMaintenanceCommand(
            createDatabaseCommand(request.dbName, files, dataSizeMegabytes));
    };
    // Where the chosen size is below what the server's model needs, the server's own minimum
    // does; the restore then gives the files their real size anyway.
    return m_frame.commandsSucceed([&] {
        runOrOnRefusal(
            kPrimaryFileTooSmall, [&] { createSized(request.dataSizeMegabytes); },
            [&] { createSized(std::nullopt); });
    });
}

bool DatabaseRestore::databaseExists(const std::string& dbName) {
    return !m_connection.OpenQuery(databaseExistsQuery(), {dbName}).empty();
}

void DatabaseRestore::readLogicalNames(const std::string& backupFile, DatabaseFiles& files) {
    for (const SqlRow& row : m_connection.OpenQuery(fileListCommand(backupFile))) {
        const std::string type = row.field("Type");
        if (type == "D")
            files.dataLogicalName = row.field("LogicalName");
        else if (type == "L")
            files.logLogicalName = row.field("LogicalName");
    }
}

std::optional<SqlError> DatabaseRestore::setTruncateLogOption(const std::string& dbName) {
    return failureOf([&] {
        runOrOnRefusal(
            kNoSuchProcedure,
            [&] { m_connection.ExecuteCommand(truncateLogOnCheckpointCommand(dbName)); },
            [&] { m_connection.ExecuteCommand(simpleRecoveryCommand(dbName)); });
    });
}

} // namespace korvane
