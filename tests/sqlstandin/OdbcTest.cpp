// The stand-in seen through unixODBC and the FreeTDS driver, as the product's connection sees it:
// parameters, native error numbers, progress messages while a backup runs, cancel and drops.
#include "tests/sqlstandin/OdbcClient.h"
#include "tests/support/StandinServer.h"
#include "tests/support/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

namespace korvane::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;

std::string backupTo(const std::string& path) {
    return "BACKUP DATABASE [SALES] TO DISK = N'" + path +
           "' WITH INIT, NOUNLOAD, NAME = N'SALES backup', NOSKIP, STATS = 10, NOFORMAT";
}

TEST(Odbc, FiltersByANameGivenAsAParameter) {
    StandinServer server({.databases = {"O'Brien]s", "SALES"}});
    OdbcClient client(server.odbcConnectionString());
    const char* query = "select name from sysdatabases where name = ?";
    EXPECT_THAT(client.run(query, {"o'brien]S"}).rows, ElementsAre(ElementsAre("O'Brien]s")));
    EXPECT_THAT(client.run(query, {"SALES' or name <> '"}).rows, IsEmpty());
}

TEST(Odbc, APreparedStatementRunsAgainWithOtherParameters) {
    StandinServer server({.databases = {"SALES", "STOCK"}});
    OdbcClient client(server.odbcConnectionString());
    const std::vector<StatementRun> runs = client.runPrepared(
        "select name, dbid from sysdatabases where name = ?", {{"stock"}, {"SALES"}, {"none"}});
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_THAT(runs[0].rows, ElementsAre(ElementsAre("STOCK", "6")));
    EXPECT_THAT(runs[1].rows, ElementsAre(ElementsAre("SALES", "5")));
    EXPECT_THAT(runs[2].rows, IsEmpty());
}

TEST(Odbc, ReportsTheServersNumbersAndStatesForEachMessage) {
    StandinServer server({.version = "2022"});
    OdbcClient client(server.odbcConnectionString());
    const StatementRun backup = client.run("backup database nope to disk = 'nope.bak'");
    EXPECT_TRUE(backup.failed);
    ASSERT_EQ(backup.diagnostics.size(), 2u);
    EXPECT_EQ(backup.diagnostics[0].native, 911);
    EXPECT_EQ(backup.diagnostics[0].state, "08004");
    EXPECT_EQ(backup.diagnostics[1].native, 3013);
    EXPECT_EQ(backup.diagnostics[1].state, "42000");

    const StatementRun drop = client.run("DROP DATABASE [nope]");
    ASSERT_EQ(drop.diagnostics.size(), 1u);
    EXPECT_EQ(drop.diagnostics[0].native, 3701);
    EXPECT_EQ(drop.diagnostics[0].state, "42S02");
}

TEST(Odbc, ProgressMessagesArriveWhileTheBackupRuns) {
    TemporaryFolder folder;
    StandinServer server({.databases = {"SALES:2"}});
    // The backup stops at half way until it is cancelled.
    server.setFaults({"delay backup 600000 at 50"});
    OdbcClient client(server.odbcConnectionString());
    const std::string bak = folder.file("SALES.bak");

    std::vector<std::string> received;
    SQLRETURN code = client.start(backupTo(bak));
    while (code == SQL_SUCCESS_WITH_INFO) {
        for (const Diagnostic& diagnostic : client.takeDiagnostics())
            received.push_back(diagnostic.text);
        if (received.back() == "50 percent processed.")
            break;
        code = client.moreResults();
    }
    EXPECT_THAT(received, ElementsAre("10 percent processed.", "20 percent processed.",
                                      "30 percent processed.", "40 percent processed.",
                                      "50 percent processed."));
    EXPECT_FALSE(std::filesystem::exists(bak)) << "the backup is still running";

    client.cancel();
    EXPECT_THAT(client.run("select name from sysdatabases where name = 'SALES'").rows,
                ElementsAre(ElementsAre("SALES")));
    EXPECT_FALSE(std::filesystem::exists(bak)) << "a cancelled backup leaves nothing";
    EXPECT_THAT(folder.entries(), IsEmpty());
}

TEST(Odbc, AFailureAfterProgressMessagesReachesTheClientAfterThem) {
    TemporaryFolder folder;
    StandinServer server({.databases = {"SALES:2"}});
    writeBytes(folder.file("SALES.bak"), "the previous backup");
    server.setFaults({"fail backup 3202 at 40 Write on \"x\" failed: 112(There is not enough space "
                      "on the disk.)"});
    OdbcClient client(server.odbcConnectionString());
    const StatementRun run = client.run(backupTo(folder.file("SALES.bak")));
    EXPECT_TRUE(run.failed);
    EXPECT_THAT(run.texts(),
                ElementsAre("10 percent processed.", "20 percent processed.",
                            "30 percent processed.", "40 percent processed.",
                            "Write on \"x\" failed: 112(There is not enough space on the disk.)",
                            "BACKUP DATABASE is terminating abnormally."));
    EXPECT_EQ(readBytes(folder.file("SALES.bak")), "the previous backup");
    EXPECT_THAT(server.faults(), IsEmpty()) << "a failure acts once";
    EXPECT_FALSE(client.run(backupTo(folder.file("SALES.bak"))).failed);
}

TEST(Odbc, AQueryTimeOutCancelsTheStatementAndTheConnectionGoesOn) {
    StandinServer server({.databases = {"SALES"}});
    OdbcClient client(server.odbcConnectionString());
    // A slow statement of its own, and one slowed by a switch.
    const std::pair<std::string, std::string> cases[] = {
        {"", "WAITFOR DELAY '00:10:00'"},
        {"delay shrink 600000", "DBCC SHRINKDATABASE ([SALES], 10)"},
    };
    for (const auto& [fault, statement] : cases) {
        SCOPED_TRACE(statement);
        server.setFaults({fault});
        const StatementRun slow = client.run(statement, {}, 1);
        EXPECT_TRUE(slow.failed);
        ASSERT_FALSE(slow.diagnostics.empty());
        EXPECT_EQ(slow.diagnostics.front().state, "HYT00");
        // Were the statement still running, this would time out behind it.
        const StatementRun next =
            client.run("select name from sysdatabases where dbid = 1", {}, 30);
        EXPECT_FALSE(next.failed);
        EXPECT_THAT(next.rows, ElementsAre(ElementsAre("master")));
    }
}

TEST(Odbc, AStatementWithoutATimeOutWaitsOutASilentShrinkAndCanStillBeCancelled) {
    StandinServer server({.databases = {"SALES"}, .faults = {"delay shrink 3000"}});
    OdbcClient client(server.odbcConnectionString());
    const char* shrink = "DBCC SHRINKDATABASE ([SALES], 10)";
    EXPECT_EQ(client.run(shrink, {}, 1).diagnostics.front().state, "HYT00");
    const StatementRun patient = client.run(shrink, {}, 0);
    EXPECT_FALSE(patient.failed);
    EXPECT_EQ(patient.rows.size(), 2u) << "the shrink's result, one row per file";

    server.setFaults({"delay shrink 600000"});
    std::atomic<bool> ended = false;
    std::thread canceller([&] {
        // Until the statement has reached the server a cancel has nothing to stop.
        while (!ended) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            client.cancel();
        }
    });
    const SQLRETURN code = client.start(shrink, 0);
    ended = true;
    canceller.join();
    EXPECT_EQ(code, SQL_ERROR);
    server.setFaults({});
    EXPECT_THAT(client.run("select name from sysdatabases where dbid = 1").rows,
                ElementsAre(ElementsAre("master")));
}

TEST(Odbc, PageCountsAtTheEndOfABackupArriveOneAtATime) {
    TemporaryFolder folder;
    StandinServer server({.databases = {"SALES:2"}});
    OdbcClient client(server.odbcConnectionString());
    // What each call of the driver hands over.
    std::vector<std::vector<std::string>> arrivals;
    for (SQLRETURN code = client.start(backupTo(folder.file("SALES.bak")));
         code == SQL_SUCCESS_WITH_INFO || code == SQL_SUCCESS; code = client.moreResults()) {
        std::vector<std::string> texts;
        for (const Diagnostic& diagnostic : client.takeDiagnostics())
            texts.push_back(diagnostic.text.substr(diagnostic.text.rfind(']') + 1));
        arrivals.push_back(texts);
    }
    ASSERT_GE(arrivals.size(), 3u);
    const auto last = arrivals.end() - 1;
    EXPECT_THAT(*(last - 2), ElementsAre(StartsWith("Processed 256 pages for database 'SALES'")));
    EXPECT_THAT(*(last - 1), ElementsAre(StartsWith("Processed 128 pages for database 'SALES'")));
    EXPECT_THAT(*last, ElementsAre(StartsWith("BACKUP DATABASE successfully processed 384 pages")));
}

TEST(Odbc, ADroppedConnectionFailsTheStatementAndANewConnectionWorks) {
    TemporaryFolder folder;
    StandinServer server({.databases = {"SALES:2"}});
    const std::string bak = folder.file("SALES.bak");
    const std::pair<std::string, std::string> cases[] = {
        {"drop select", "select name from sysdatabases"},
        {"drop backup at 50", backupTo(bak)},
    };
    for (const auto& [fault, statement] : cases) {
        SCOPED_TRACE(fault);
        server.setFaults({fault});
        {
            OdbcClient client(server.odbcConnectionString());
            const StatementRun run = client.run(statement);
            EXPECT_TRUE(run.failed);
            EXPECT_THAT(run.rows, IsEmpty());
            EXPECT_THAT(server.faults(), IsEmpty());
        }
        OdbcClient again(server.odbcConnectionString());
        EXPECT_FALSE(again.run(statement).failed);
    }
}

TEST(Odbc, RunsAProcedureCalledByName) {
    StandinServer server({.databases = {"SALES"}});
    OdbcClient client(server.odbcConnectionString());
    const StatementRun run =
        client.run("{call sp_dboption(?, ?, ?)}", {"SALES", "trunc. log on chkpt.", "true"});
    EXPECT_FALSE(run.failed) << (run.diagnostics.empty() ? "" : run.diagnostics[0].text);
    EXPECT_EQ(server.database("SALES")->recoveryModel, "SIMPLE");
}

TEST(Odbc, ServesOtherConnectionsWhileOneWaits) {
    StandinServer server({.databases = {"SALES"}});
    std::thread waiting([&] {
        OdbcClient client(server.odbcConnectionString());
        client.run("WAITFOR DELAY '00:10:00'", {}, 3);
    });
    std::vector<std::thread> clients;
    std::vector<std::size_t> counts(8);
    for (std::size_t i = 0; i < counts.size(); ++i)
        clients.emplace_back([&, i] {
            OdbcClient client(server.odbcConnectionString());
            counts[i] = client.run("select name from sysdatabases", {}, 30).rows.size();
        });
    for (std::thread& thread : clients)
        thread.join();
    waiting.join();
    for (const std::size_t count : counts)
        EXPECT_EQ(count, 5u);
}

} // namespace
} // namespace korvane::testing
