// Databases that are not online, read-only or snapshots, as the "states" file makes them: what the
// catalogue views of each release show, and the real server's errors when a command meets them.
#include "tools/sqlstandin/DatabaseStates.h"

#include "tests/sqlstandin/OdbcClient.h"
#include "tests/support/StandinServer.h"
#include "tests/support/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace korvane::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAreArray;
using Rows = std::vector<std::vector<std::string>>;

const std::vector<std::string> kDatabases = {"SALES", "OFF", "RES", "Old Ro", "SNAP"};
const std::vector<std::string> kStates = {"OFF OFFLINE", "RES RESTORING", "[Old Ro] READ_ONLY",
                                          "# a comment", "SNAP SNAPSHOT OF SALES"};

// The user databases' rows of a listing whose first column is the name, in id order.
Rows userRows(const StatementRun& run) {
    Rows rows;
    for (const auto& row : run.rows)
        if (row.size() > 0 && row[0] != "master" && row[0] != "model" && row[0] != "msdb" &&
            row[0] != "tempdb")
            rows.push_back(row);
    return rows;
}

std::string backupTo(const std::string& database, const std::string& path) {
    return "BACKUP DATABASE [" + database + "] TO DISK = N'" + path +
           "' WITH INIT, NOUNLOAD, NAME = N'x', NOSKIP, STATS = 10, NOFORMAT";
}

TEST(DatabaseStates, EachReleaseShowsThemWhereItsCatalogueDoes) {
    const std::string properties = "select name, cast(DATABASEPROPERTYEX(name, 'Status') as "
                                   "nvarchar(128)), DATABASEPROPERTYEX(name, 'Updateability')";
    const Rows byProperty = {{"SALES", "ONLINE", "READ_WRITE"},
                             {"OFF", "OFFLINE", "READ_WRITE"},
                             {"RES", "RESTORING", "READ_WRITE"},
                             {"Old Ro", "ONLINE", "READ_ONLY"},
                             {"SNAP", "ONLINE", "READ_ONLY"}};
    // offline 512, loading 32, read only 1024 beside the options every database has
    for (const char* release : {"2000", "2022"}) {
        SCOPED_TRACE(release);
        StandinServer server({.version = release, .databases = kDatabases, .states = kStates});
        OdbcClient client(server.odbcConnectionString());
        EXPECT_EQ(userRows(client.run(properties + " from sysdatabases")), byProperty);
        const int base = std::string(release) == "2000" ? 16 : 65536;
        EXPECT_EQ(userRows(client.run("select name, status from master.dbo.sysdatabases")),
                  (Rows{{"SALES", std::to_string(base)},
                        {"OFF", std::to_string(base | 512)},
                        {"RES", std::to_string(base | 32)},
                        {"Old Ro", std::to_string(base | 1024)},
                        {"SNAP", std::to_string(base | 1024)}}));
        EXPECT_THAT(client.run("select DATABASEPROPERTYEX(?, 'Status')", {"off"}).rows,
                    ElementsAre(ElementsAre("OFFLINE")));
        EXPECT_THAT(client.run("select DATABASEPROPERTYEX('NOPE', 'Status')").rows,
                    ElementsAre(ElementsAre("NULL")));

        const StatementRun view = client.run("select name, state_desc, is_read_only, "
                                             "source_database_id from sys.databases");
        if (std::string(release) == "2000") {
            EXPECT_TRUE(view.failed);
            ASSERT_FALSE(view.diagnostics.empty());
            EXPECT_EQ(view.diagnostics[0].native, 208);
            EXPECT_EQ(view.diagnostics[0].text.substr(view.diagnostics[0].text.rfind(']') + 1),
                      "Invalid object name 'sys.databases'.");
            continue;
        }
        EXPECT_EQ(userRows(view), (Rows{{"SALES", "ONLINE", "0", "NULL"},
                                        {"OFF", "OFFLINE", "0", "NULL"},
                                        {"RES", "RESTORING", "0", "NULL"},
                                        {"Old Ro", "ONLINE", "1", "NULL"},
                                        {"SNAP", "ONLINE", "1", "5"}}));
        // The file is read again at every query.
        server.setStates({"OFF ONLINE"});
        EXPECT_THAT(client.run("select state_desc from sys.databases where name = ?", {"OFF"}).rows,
                    ElementsAre(ElementsAre("ONLINE")));
    }
}

TEST(DatabaseStates, CommandsMeetingThemGetTheRealServersErrors) {
    TemporaryFolder folder;
    StandinServer server({.version = "2022", .databases = kDatabases, .states = kStates});
    OdbcClient client(server.odbcConnectionString());
    struct Case {
        std::string statement;
        std::vector<std::pair<int, std::string>> messages;
    };
    const std::vector<Case> cases = {
        {"DBCC SHRINKDATABASE ([OFF], 10)",
         {{942, "Database 'OFF' cannot be opened because it is offline."}}},
        {"DBCC SHRINKDATABASE ([RES], 10)",
         {{927, "Database 'RES' cannot be opened. It is in the middle of a restore."}}},
        {"DBCC SHRINKDATABASE ([Old Ro], 10)",
         {{3906, "Failed to update database \"Old Ro\" because the database is read-only."}}},
        {"DBCC SHRINKDATABASE ([SNAP], 10)",
         {{3906, "Failed to update database \"SNAP\" because the database is read-only."}}},
        {backupTo("OFF", folder.file("off.bak")),
         {{942, "Database 'OFF' cannot be opened because it is offline."},
          {3013, "BACKUP DATABASE is terminating abnormally."}}},
        {backupTo("RES", folder.file("res.bak")),
         {{927, "Database 'RES' cannot be opened. It is in the middle of a restore."},
          {3013, "BACKUP DATABASE is terminating abnormally."}}},
        {backupTo("SNAP", folder.file("snap.bak")),
         {{3002, "Cannot BACKUP or RESTORE a database snapshot."},
          {3013, "BACKUP DATABASE is terminating abnormally."}}},
        {"USE [OFF]", {{942, "Database 'OFF' cannot be opened because it is offline."}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        const StatementRun run = client.run(c.statement);
        EXPECT_TRUE(run.failed);
        std::vector<std::pair<int, std::string>> errors;
        for (const Diagnostic& diagnostic : run.diagnostics)
            if (diagnostic.state.rfind("01", 0) != 0)
                errors.emplace_back(diagnostic.native,
                                    diagnostic.text.substr(diagnostic.text.rfind(']') + 1));
        // The driver orders the records by their class.
        EXPECT_THAT(errors, UnorderedElementsAreArray(c.messages));
    }
    EXPECT_THAT(folder.entries(), IsEmpty());

    // A read-only database backs up.
    const StatementRun readOnly = client.run(backupTo("Old Ro", folder.file("ro.bak")));
    EXPECT_FALSE(readOnly.failed);
    EXPECT_EQ(StandinServer::backedUpDatabase(folder.file("ro.bak")), "Old Ro");
}

TEST(DatabaseStates, ThePrimaryFileMustHoldTheReleasesModel) {
    const std::string create = "CREATE DATABASE [NOU] ON PRIMARY (NAME = [NOU_DATA], FILENAME = "
                               "N'%DATA', SIZE = %SIZE) LOG ON (NAME = [NOU_LOG], FILENAME = "
                               "N'%LOG', SIZE = 1)";
    struct Case {
        const char* release;
        const char* size;
        std::string refusal; // empty: created
    };
    const Case cases[] = {
        {"2000", "1", ""},
        {"2000", "512KB",
         "CREATE DATABASE failed. Primary file must be at least 1 MB to "
         "accommodate a copy of the model database."},
        {"2005", "2", ""},
        {"2005", "1",
         "The CREATE DATABASE statement failed. The primary file must be at least 2 "
         "MB to accommodate a copy of the model database."},
        {"2022", "8", ""},
        {"2022", "2",
         "The CREATE DATABASE statement failed. The primary file must be at least 8 "
         "MB to accommodate a copy of the model database."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.release) + " SIZE = " + c.size);
        TemporaryFolder folder;
        StandinServer server({.version = c.release});
        OdbcClient client(server.odbcConnectionString());
        std::string statement = create;
        statement.replace(statement.find("%DATA"), 5, folder.file("d.mdf"));
        statement.replace(statement.find("%SIZE"), 5, c.size);
        statement.replace(statement.find("%LOG"), 4, folder.file("l.ldf"));
        const StatementRun run = client.run(statement);
        EXPECT_EQ(run.failed, !c.refusal.empty());
        if (c.refusal.empty()) {
            EXPECT_TRUE(server.database("NOU"));
            continue;
        }
        ASSERT_EQ(run.diagnostics.size(), 1u);
        EXPECT_EQ(run.diagnostics[0].native, 1803);
        EXPECT_EQ(run.diagnostics[0].text.substr(run.diagnostics[0].text.rfind(']') + 1),
                  c.refusal);
        EXPECT_FALSE(server.database("NOU"));
        EXPECT_THAT(folder.entries(), IsEmpty());
    }
}

TEST(DatabaseStates, ABadLineIsExplainedAndTheOthersStillHold) {
    struct Case {
        const char* line;
        bool good;
    };
    for (const Case& c :
         {Case{"[A b]] c] offline", true}, Case{"x SNAPSHOT OF [y]", true},
          Case{"x read_write", true}, Case{"x", false}, Case{"x SLEEPING", false},
          Case{"x SNAPSHOT y", false}, Case{"[x OFFLINE", false}, Case{"x OFFLINE now", false}}) {
        SCOPED_TRACE(c.line);
        std::string problem;
        EXPECT_EQ(sqlstandin::parseStateLine(c.line, problem).has_value(), c.good);
        EXPECT_EQ(problem.empty(), c.good);
    }
    StandinServer server(
        {.databases = {"SALES", "OFF"}, .states = {"SALES nonsense", "OFF OFFLINE"}});
    OdbcClient client(server.odbcConnectionString());
    EXPECT_THAT(
        userRows(client.run("select name, DATABASEPROPERTYEX(name, 'Status') from sysdatabases")),
        ElementsAre(ElementsAre("SALES", "ONLINE"), ElementsAre("OFF", "OFFLINE")));
}

} // namespace
} // namespace korvane::testing
