#include "common/SqlConnection.h"
#include "common/SqlError.h"
#include "common/SqlText.h"
#include "platform/InlineHost.h"
#include "tests/support/StandinServer.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

namespace korvane {
namespace {

using testing::StandinOptions;
using testing::StandinServer;
using testing::TemporaryFolder;

// Logins whose names and passwords hold what a connection string must keep whole.
const char* const kHostileUser = "op}er=a";
const char* const kHostilePassword = "p;w=d\"' {x:UID=sa;";
const char* const kBracedUser = "Ștefan ";
const char* const kBracedPassword = " a}b=c}";

StandinOptions standinOptions() {
    StandinOptions options;
    options.databases = {"SALES", "Alfa", "PUBS", "northwind", "Master2", "tempdb_old", "O'Br]ien"};
    options.logins = {std::string(kHostileUser) + ":" + kHostilePassword,
                      std::string(kBracedUser) + ":" + kBracedPassword};
    return options;
}

std::string errorOf(const std::function<void()>& work) {
    try {
        work();
    } catch (const SqlError& error) {
        return error.what();
    }
    return "(no error)";
}

class SqlConnectionServerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(connection.OpenSqlLogin("sa", "", server.serverName()), 0); }

    std::string backupCommand(const std::string& database) const {
        return "BACKUP DATABASE " + quoteSqlIdentifier(database) +
               " TO DISK = " + quoteSqlString(folder.file(database + ".bak")) +
               " WITH INIT, STATS = 10";
    }

    StandinServer server{standinOptions()};
    TemporaryFolder folder;
    InlineHost host;
    // Short waits so that a time-out test ends soon; the programs use 999 and 3600 seconds.
    SqlConnection connection{host, {10, 2, 2}};
};

TEST_F(SqlConnectionServerTest, SqlLoginsAreAcceptedWithNamesAndPasswordsWhole) {
    EXPECT_TRUE(connection.isOpen());
    struct Case {
        const char* user;
        const char* password;
    };
    for (const Case& c :
         {Case{kHostileUser, kHostilePassword}, Case{kBracedUser, kBracedPassword}}) {
        SCOPED_TRACE(c.user);
        EXPECT_EQ(connection.OpenSqlLogin(c.user, c.password, server.serverName()), 0);
        EXPECT_EQ(connection.OpenWithFallback(c.user, c.password, server.serverName()), 0);
    }
}

TEST_F(SqlConnectionServerTest, AWrongPasswordFallsBackAndFailsWithoutWindowsAuthentication) {
    EXPECT_EQ(connection.OpenWithFallback("sa", "wrong", server.serverName()), -1);
    EXPECT_FALSE(connection.isOpen());
    EXPECT_EQ(connection.OpenSqlLogin("sa", "wrong", server.serverName()), -1);
    EXPECT_EQ(connection.OpenSqlLogin(kHostileUser, "p;w=d", server.serverName()), -1);
    EXPECT_TRUE(host.messages().empty());
}

TEST_F(SqlConnectionServerTest, AFailedReopenShowsTheServersTextButNeverThePassword) {
    ASSERT_EQ(connection.OpenSqlLogin("sa", "Wr0ng;Secret", server.serverName()), -1);
    const std::string text = errorOf([&] { connection.ExecuteCommand("select 1"); });
    EXPECT_NE(text.find("Login failed for user 'sa'."), std::string::npos) << text;
    EXPECT_EQ(text.find("Wr0ng"), std::string::npos) << text;
}

TEST(SqlConnectionLogin, SqlServer2000AnswersARefusedLoginAtOnceThoughItKeepsTheConnection) {
    StandinServer server({.version = "2000", .faults = {"keep-open-after-refusal"}});
    InlineHost host;
    SqlConnection connection{host, {10, 10, 10}};
    ASSERT_EQ(connection.OpenSqlLogin("sa", "wrong", server.serverName()), -1);
    EXPECT_EQ(connection.openFailureReason(), "");
    // A driver that misread the answer would have waited for the time-out, and said so.
    EXPECT_EQ(errorOf([&] { connection.ExecuteCommand("select 1"); }),
              "Login failed for user 'sa'.\r\nUnable to connect to data source");
    EXPECT_EQ(connection.OpenSqlLogin("sa", "", server.serverName()), 0);
    EXPECT_EQ(connection.ListUserDatabases(), StringList{});
}

TEST(SqlConnectionLogin, AFailedHandshakeIsNamedBelowTheDriversTextNeverWithThePassword) {
    StandinServer server({.logins = {"op:S3cr;t"}, .tls = "login-only", .tlsProfile = "rc4-3des"});
    InlineHost host;
    SqlConnection connection{host, {10, 10, 10}};
    ASSERT_EQ(connection.OpenSqlLogin("op", "S3cr;t", server.serverName()), -1);
    EXPECT_EQ(connection.openFailureReason(), "TLS handshake failed");
    const std::string text = errorOf([&] { connection.ExecuteCommand("select 1"); });
    EXPECT_EQ(text, "Unable to connect to data source\r\nTLS handshake failed");
    EXPECT_EQ(text.find("S3cr"), std::string::npos);

    connection.setEncryption(SqlEncryption::Never);
    EXPECT_EQ(connection.OpenSqlLogin("op", "S3cr;t", server.serverName()), 0);
}

TEST_F(SqlConnectionServerTest, ListUserDatabasesLeavesOutSystemAndSampleDatabases) {
    EXPECT_EQ(connection.ListUserDatabases(),
              (StringList{"Alfa", "Master2", "O'Br]ien", "SALES", "tempdb_old"}));
    EXPECT_TRUE(connection.isOpen());
}

TEST_F(SqlConnectionServerTest, ListAllDatabasesListsTheSystemDatabasesToo) {
    const StringList names = connection.ListAllDatabases();
    for (const char* name : {"master", "model", "msdb", "tempdb", "SALES", "PUBS", "northwind"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end());
    }
    EXPECT_EQ(names.size(), 11u);
}

TEST_F(SqlConnectionServerTest, AQueryTakesANameWithQuotesAndBracketsAsAParameter) {
    const auto rows =
        connection.OpenQuery("select name from sysdatabases where name = ?", {"O'Br]ien"});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].field("Name"), "O'Br]ien");
    EXPECT_TRUE(
        connection.OpenQuery("select name from sysdatabases where name = ?", {"O'Br]ie"}).empty());
}

TEST_F(SqlConnectionServerTest, ExecuteCommandAfterACloseReopensWithoutAsking) {
    connection.Close();
    EXPECT_FALSE(connection.isOpen());
    connection.ExecuteCommand("DBCC SHRINKDATABASE ([SALES], 10)");
    EXPECT_TRUE(connection.isOpen());
    EXPECT_TRUE(host.questions().empty());
}

TEST_F(SqlConnectionServerTest, ABackupPassesItsProgressMessagesAsTheyCome) {
    StringList messages;
    connection.ExecuteCommand(backupCommand("SALES"),
                              [&](const std::string& text) { messages.push_back(text); });
    EXPECT_TRUE(std::filesystem::exists(folder.file("SALES.bak")));
    ASSERT_GE(messages.size(), 3u);
    EXPECT_EQ(messages.front(), "10 percent processed.");
    EXPECT_NE(messages.back().find("BACKUP DATABASE successfully processed"), std::string::npos)
        << messages.back();
}

TEST_F(SqlConnectionServerTest, AFailingCommandRaisesTheServersTextAndStaysOpen) {
    struct Case {
        const char* name;
        std::string command;
        const char* text;
    };
    const Case cases[] = {
        {"drop of a missing database", "DROP DATABASE [Nowhere]",
         "Cannot drop the database 'Nowhere', because it does not exist or you do not have "
         "permission."},
        {"backup to a folder that does not exist",
         "BACKUP DATABASE [SALES] TO DISK = " + quoteSqlString(folder.file("no/such/x.bak")),
         "Cannot open backup device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = errorOf([&] { connection.ExecuteCommand(c.command); });
        EXPECT_NE(text.find(c.text), std::string::npos) << text;
        EXPECT_TRUE(connection.isOpen());
    }
    EXPECT_EQ(connection.ListUserDatabases().size(), 5u);
}

TEST_F(SqlConnectionServerTest, AnErrorAfterProgressMessagesIsRaised) {
    server.setFaults({"fail backup 3201 at 40 Cannot open backup device 'X'."});
    StringList messages;
    const std::string text = errorOf([&] {
        connection.ExecuteCommand(backupCommand("SALES"),
                                  [&](const std::string& message) { messages.push_back(message); });
    });
    EXPECT_NE(text.find("Cannot open backup device 'X'."), std::string::npos) << text;
    EXPECT_NE(std::find(messages.begin(), messages.end(), "30 percent processed."), messages.end());
    EXPECT_TRUE(connection.isOpen());
}

TEST_F(SqlConnectionServerTest, ADroppedConnectionRaisesAndTheNextCommandReconnects) {
    server.setFaults({"drop backup at 30"});
    const std::string text = errorOf([&] { connection.ExecuteCommand(backupCommand("SALES")); });
    EXPECT_EQ(text.rfind("The connection to the server was lost.\r\n", 0), 0u) << text;
    EXPECT_EQ(text.find("Unknown error"), std::string::npos) << text;
    EXPECT_FALSE(connection.isOpen());
    connection.ExecuteCommand(backupCommand("SALES"));
    EXPECT_TRUE(connection.isOpen());
}

TEST_F(SqlConnectionServerTest, ACommandThatOutlastsItsTimeOutRaisesAndTheConnectionGoesOn) {
    server.setFaults({"delay shrink 6000"});
    const std::string text =
        errorOf([&] { connection.ExecuteCommand("DBCC SHRINKDATABASE ([SALES], 10)"); });
    EXPECT_NE(text.find("Timeout expired"), std::string::npos) << text;
    EXPECT_TRUE(connection.isOpen());
    server.setFaults({});
    EXPECT_EQ(connection.ListUserDatabases().size(), 5u);
}

// The driver counts the time-out per read: a shrink says nothing until it ends, and a backup
// nothing between its progress messages.
TEST_F(SqlConnectionServerTest, AMaintenanceCommandOutlastsTheTimeOutsAndQueriesKeepTheirs) {
    struct Case {
        const char* fault;
        std::string command;
    };
    for (const Case& c : {Case{"delay shrink 3000", "DBCC SHRINKDATABASE ([SALES], 10)"},
                          Case{"delay backup 3000 at 50", backupCommand("SALES")}}) {
        SCOPED_TRACE(c.fault);
        server.setFaults({c.fault});
        EXPECT_EQ(errorOf([&] { connection.ExecuteMaintenanceCommand(c.command); }), "(no error)");
    }
    server.setFaults({"delay select 6000"});
    EXPECT_NE(errorOf([&] { connection.ListUserDatabases(); }).find("Timeout expired"),
              std::string::npos);
    server.setFaults({});
    EXPECT_EQ(connection.ListUserDatabases().size(), 5u) << "the time-out cancelled the query";
}

// A program that must end while a command runs (a service told to stop) cancels it from another
// thread, asking again and again until the command ends, at every moment of the command: while it
// is sent, between progress messages, while it waits. The driver takes none of these badly, and
// the connection opens again for the next command.
TEST_F(SqlConnectionServerTest, ACancelFromAnotherThreadEndsAMaintenanceCommand) {
    server.setFaults({"delay backup 300 at 10", "delay backup 300 at 20", "delay backup 300 at 50",
                      "delay backup 60000 at 90"});
    std::atomic<bool> ended = false;
    std::thread canceller([&] {
        while (!ended) {
            connection.Cancel();
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    });
    const std::string text =
        errorOf([&] { connection.ExecuteMaintenanceCommand(backupCommand("SALES")); });
    ended = true;
    canceller.join();
    EXPECT_EQ(text, "The command was cancelled.");
    EXPECT_FALSE(std::filesystem::exists(folder.file("SALES.bak")));
    EXPECT_FALSE(connection.isOpen());
    server.setFaults({});
    EXPECT_EQ(connection.ListUserDatabases().size(), 5u);
    connection.Cancel(); // with nothing under way
    EXPECT_EQ(connection.ListUserDatabases().size(), 5u);
}

} // namespace
} // namespace korvane
