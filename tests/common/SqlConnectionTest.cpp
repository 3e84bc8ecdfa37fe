#include "common/SqlConnection.h"

#include "common/ConnectionCloser.h"
#include "common/SqlError.h"
#include "platform/InlineHost.h"
#include "tests/support/FakeOdbc.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

using testing::FakeOdbc;

bool isWindowsAuthentication(const std::string& connectionString) {
    return connectionString.find("Trusted_Connection=Yes") != std::string::npos;
}

bool isSqlLogin(const std::string& connectionString) {
    return connectionString.find("UID={sa};PWD={secret}") != std::string::npos;
}

class SqlConnectionTest : public ::testing::Test {
protected:
    StringList connectStrings() const {
        StringList strings;
        for (const FakeOdbc::Connect& connect : fake.connects())
            strings.push_back(connect.connectionString);
        return strings;
    }

    FakeOdbc fake;
    InlineHost host;
    SqlConnection connection{host, {11, 22, 33}, fake.odbc()};
};

TEST_F(SqlConnectionTest, OpenWithFallbackTriesTheLoginThenWindowsAuthentication) {
    struct Case {
        const char* name;
        bool loginWorks;
        bool windowsWorks;
        int result;
        std::size_t attempts;
    };
    const Case cases[] = {
        {"login accepted", true, true, 0, 1},
        {"login refused, Windows accepted", false, true, 0, 2},
        {"both refused", false, false, -1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeOdbc fake;
        fake.accepts = [&](const std::string& s) {
            return isWindowsAuthentication(s) ? c.windowsWorks : c.loginWorks;
        };
        SqlConnection connection(host, {11, 22, 33}, fake.odbc());
        EXPECT_EQ(connection.OpenWithFallback("sa", "secret", "db1"), c.result);
        EXPECT_EQ(connection.isOpen(), c.result == 0);
        ASSERT_EQ(fake.connects().size(), c.attempts);
        EXPECT_TRUE(isSqlLogin(fake.connects()[0].connectionString));
        if (c.attempts == 2) {
            EXPECT_TRUE(isWindowsAuthentication(fake.connects()[1].connectionString));
        }
        EXPECT_TRUE(host.messages().empty());
    }
}

TEST_F(SqlConnectionTest, AfterTheFallbackEveryReconnectUsesWindowsAuthentication) {
    fake.accepts = isWindowsAuthentication;
    ASSERT_EQ(connection.OpenWithFallback("sa", "secret", "db1"), 0);
    for (int job = 0; job < 2; ++job) {
        connection.ExecuteCommand("DBCC SHRINKDATABASE ([SALES], 10)");
        connection.Close();
    }
    // The first job found the connection open; the second reconnected.
    const StringList strings = connectStrings();
    ASSERT_EQ(strings.size(), 3u);
    EXPECT_TRUE(isSqlLogin(strings[0]));
    EXPECT_TRUE(isWindowsAuthentication(strings[1]));
    EXPECT_TRUE(isWindowsAuthentication(strings[2]));
    EXPECT_EQ(fake.executions().size(), 2u);
}

TEST_F(SqlConnectionTest, AFailedFallbackStillLeavesTheWindowsString) {
    fake.accepts = [](const std::string&) {
        return false;
    };
    ASSERT_EQ(connection.OpenWithFallback("sa", "secret", "db1"), -1);
    EXPECT_THROW(connection.ExecuteCommand("select 1"), SqlError);
    ASSERT_EQ(fake.connects().size(), 3u);
    EXPECT_TRUE(isWindowsAuthentication(fake.connects()[2].connectionString));
}

TEST_F(SqlConnectionTest, OpenSqlLoginNeverFallsBack) {
    fake.accepts = isWindowsAuthentication;
    EXPECT_EQ(connection.OpenSqlLogin("sa", "secret", "db1"), -1);
    EXPECT_FALSE(connection.isOpen());
    ASSERT_EQ(fake.connects().size(), 1u);
    // The login string stays set and is what a later command tries.
    EXPECT_THROW(connection.ExecuteCommand("select 1"), SqlError);
    ASSERT_EQ(fake.connects().size(), 2u);
    EXPECT_TRUE(isSqlLogin(fake.connects()[1].connectionString));
}

TEST_F(SqlConnectionTest, OpeningAgainClosesTheConnectionOpenBefore) {
    ASSERT_EQ(connection.OpenSqlLogin("sa", "secret", "db1"), 0);
    ASSERT_EQ(connection.OpenSqlLogin("sa", "secret", "db2"), 0);
    EXPECT_EQ(fake.openConnections(), 1);
    connection.Close();
    EXPECT_EQ(fake.openConnections(), 0);
}

TEST_F(SqlConnectionTest, SetsEachTimeOutWhereItBelongs) {
    ASSERT_EQ(connection.OpenSqlLogin("sa", "secret", "db1"), 0);
    connection.ExecuteCommand("BACKUP DATABASE [SALES] TO DISK = N'x'");
    connection.ListAllDatabases();
    connection.OpenQuery("RESTORE FILELISTONLY FROM DISK = N'x'");
    EXPECT_EQ(fake.connects()[0].timeoutSeconds, 11);
    ASSERT_EQ(fake.executions().size(), 3u);
    EXPECT_EQ(fake.executions()[0].timeoutSeconds, 22);
    EXPECT_EQ(fake.executions()[1].timeoutSeconds, 33);
    EXPECT_EQ(fake.executions()[2].timeoutSeconds, 33);
}

TEST_F(SqlConnectionTest, ExecuteCommandAfterACloseReopensWithoutAsking) {
    ASSERT_EQ(connection.OpenSqlLogin("sa", "secret", "db1"), 0);
    connection.Close();
    EXPECT_FALSE(connection.isOpen());
    connection.ExecuteCommand("DBCC SHRINKDATABASE ([SALES], 10)");
    EXPECT_TRUE(connection.isOpen());
    ASSERT_EQ(fake.connects().size(), 2u);
    EXPECT_EQ(fake.connects()[1].connectionString, fake.connects()[0].connectionString);
    EXPECT_TRUE(host.questions().empty());
}

TEST_F(SqlConnectionTest, ACommandBeforeAnyOpenFailsClearly) {
    try {
        connection.ExecuteCommand("select 1");
        FAIL() << "no error";
    } catch (const SqlError& error) {
        EXPECT_STREQ(error.what(), "No connection to the server has been set up.");
    }
    EXPECT_TRUE(fake.connects().empty());
}

TEST_F(SqlConnectionTest, ProgressMessagesArriveInOrderAndALaterErrorIsRaisedWithItsNumbers) {
    fake.reply = [](const std::string&, const StringList&) {
        return FakeOdbc::Reply{
            FakeOdbc::message("10 percent processed."),
            FakeOdbc::message("40 percent processed."),
            {OdbcReturn::Error,
             {{"42000", 3201, "[FreeTDS][SQL Server]Cannot open backup device 'x'."},
              {"42000", 3013, "[FreeTDS][SQL Server]BACKUP DATABASE is terminating abnormally."}},
             {},
             {}},
        };
    };
    ASSERT_EQ(connection.OpenSqlLogin("sa", "secret", "db1"), 0);
    StringList messages;
    try {
        connection.ExecuteCommand("BACKUP DATABASE [SALES] TO DISK = N'x' WITH STATS = 10",
                                  [&](const std::string& text) { messages.push_back(text); });
        FAIL() << "no error";
    } catch (const SqlError& error) {
        EXPECT_STREQ(error.what(), "Cannot open backup device 'x'.\r\n"
                                   "BACKUP DATABASE is terminating abnormally.");
        EXPECT_EQ(error.errorNumbers(), (std::vector<long>{3201, 3013}));
        EXPECT_TRUE(error.hasErrorNumber(3013));
        EXPECT_FALSE(error.hasErrorNumber(2812));
    }
    EXPECT_EQ(messages, (StringList{"10 percent processed.", "40 percent processed."}));
    EXPECT_TRUE(connection.isOpen());
}

TEST_F(SqlConnectionTest, MessagesAloneAreASuccess) {
    fake.reply = [](const std::string&, const StringList&) {
        return FakeOdbc::Reply{
            FakeOdbc::message("Processed 168 pages for database 'SALES'."),
            FakeOdbc::rows({"DbId", "FileId"}, {{"5", "1"}}),
            FakeOdbc::message("BACKUP DATABASE successfully processed 170 pages.")};
    };
    ASSERT_EQ(connection.OpenSqlLogin("sa", "secret", "db1"), 0);
    StringList messages;
    EXPECT_NO_THROW(
        connection.ExecuteCommand("BACKUP DATABASE [SALES] TO DISK = N'x'",
                                  [&](const std::string& text) { messages.push_back(text); }));
    EXPECT_EQ(messages.size(), 2u);
    EXPECT_NO_THROW(connection.ExecuteCommand("BACKUP DATABASE [SALES] TO DISK = N'x'"));
}

TEST_F(SqlConnectionTest, AnErrorWithoutAMessageIsStillAFailure) {
    fake.reply = [](const std::string&, const StringList&) {
        return FakeOdbc::Reply{{OdbcReturn::Error, {}, {}, {}}};
    };
    ASSERT_EQ(connection.OpenSqlLogin("sa", "secret", "db1"), 0);
    EXPECT_THROW(connection.ExecuteCommand("select 1"), SqlError);
}

TEST_F(SqlConnectionTest, AFailedCommandLeavesTheConnectionOpen) {
    fake.reply = [](const std::string& text, const StringList&) {
        return text == "bad"
                   ? FakeOdbc::Reply{FakeOdbc::error("42000", 102, "Incorrect syntax near 'bad'.")}
                   : FakeOdbc::Reply{FakeOdbc::Result{}};
    };
    ASSERT_EQ(connection.OpenSqlLogin("sa", "secret", "db1"), 0);
    EXPECT_THROW(connection.ExecuteCommand("bad"), SqlError);
    EXPECT_TRUE(connection.isOpen());
    connection.ExecuteCommand("good");
    EXPECT_EQ(fake.connects().size(), 1u);
}

TEST_F(SqlConnectionTest, ABrokenLinkClosesTheConnectionAndTheNextCommandReconnects) {
    // What FreeTDS reports when the server goes away in mid-command (after a progress message or
    // not), and on a link already broken.
    struct Case {
        const char* name;
        FakeOdbc::Result failure;
        const char* text;
    };
    const Case cases[] = {
        {"cut in mid-command",
         {OdbcReturn::Error,
          {{"01000", 20017, "[FreeTDS][SQL Server]Unexpected EOF from the server"}},
          {},
          {}},
         "The connection to the server was lost.\r\nUnexpected EOF from the server"},
        {"cut after a progress message",
         {OdbcReturn::SuccessWithInfo,
          {{"01000", 20017, "[FreeTDS][SQL Server]Unexpected EOF from the server"}},
          {},
          {}},
         "The connection to the server was lost.\r\nUnexpected EOF from the server"},
        {"already broken", FakeOdbc::error("08S01", 0, "Communication link failure"),
         "The connection to the server was lost.\r\nCommunication link failure"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeOdbc fake;
        fake.reply = [&](const std::string& text, const StringList&) {
            if (text != "drop")
                return FakeOdbc::Reply{FakeOdbc::Result{}};
            FakeOdbc::Result failure = c.failure;
            failure.breaksLink = true;
            return FakeOdbc::Reply{FakeOdbc::message("10 percent processed."), failure,
                                   FakeOdbc::error("HY000", 0, "Unknown error")};
        };
        SqlConnection connection(host, {11, 22, 33}, fake.odbc());
        ASSERT_EQ(connection.OpenSqlLogin("sa", "secret", "db1"), 0);
        try {
            connection.ExecuteCommand("drop");
            FAIL() << "no error";
        } catch (const SqlError& error) {
            EXPECT_STREQ(error.what(), c.text);
        }
        EXPECT_FALSE(connection.isOpen());
        connection.ExecuteCommand("next");
        EXPECT_EQ(fake.connects().size(), 2u);
        EXPECT_EQ(fake.executions().back().connection, 1);
    }
}

TEST_F(SqlConnectionTest, AFailedReopenRaisesTheDriversTextWithoutThePassword) {
    ASSERT_EQ(connection.OpenSqlLogin("sa", "secret", "db1"), 0);
    connection.Close();
    fake.accepts = [](const std::string&) {
        return false;
    };
    try {
        connection.ExecuteCommand("select 1");
        FAIL() << "no error";
    } catch (const SqlError& error) {
        EXPECT_STREQ(error.what(),
                     "Login failed for user 'sa'.\r\nUnable to connect to data source");
    }
}

TEST_F(SqlConnectionTest, ListUserDatabasesLeavesOutTheSystemAndSampleDatabases) {
    fake.reply = [](const std::string& text, const StringList&) {
        EXPECT_EQ(text, "select name from sysdatabases order by name");
        return FakeOdbc::Reply{FakeOdbc::rows({"name"}, {{"ACCOUNTS"},
                                                         {"master"},
                                                         {"MODEL"},
                                                         {"Msdb"},
                                                         {"masterplan"},
                                                         {"Northwind"},
                                                         {"NorthwindOld"},
                                                         {"pubs"},
                                                         {"PUBS2"},
                                                         {"tempdb"},
                                                         {"TEMPDB_COPY"},
                                                         {"zeta"},
                                                         {" master"}})};
    };
    ASSERT_EQ(connection.OpenSqlLogin("sa", "secret", "db1"), 0);
    EXPECT_EQ(connection.ListUserDatabases(),
              (StringList{"ACCOUNTS", "masterplan", "NorthwindOld", "PUBS2", "TEMPDB_COPY", "zeta",
                          " master"}));
    EXPECT_TRUE(connection.isOpen());
}

TEST_F(SqlConnectionTest, ListAllDatabasesKeepsEveryNameInTheServersOrder) {
    fake.reply = [](const std::string& text, const StringList&) {
        EXPECT_EQ(text, "select * from sysdatabases");
        return FakeOdbc::Reply{
            FakeOdbc::rows({"name", "dbid", "sid"}, {{"master", "1", std::nullopt},
                                                     {"tempdb", "2", "01"},
                                                     {"SALES", "5", "01"},
                                                     {"model", "3", "01"}})};
    };
    ASSERT_EQ(connection.OpenSqlLogin("sa", "secret", "db1"), 0);
    EXPECT_EQ(connection.ListAllDatabases(), (StringList{"master", "tempdb", "SALES", "model"}));
}

TEST_F(SqlConnectionTest, OpenQueryPassesParametersApartAndReturnsTheFirstResult) {
    fake.reply = [](const std::string&, const StringList&) {
        return FakeOdbc::Reply{FakeOdbc::rows({"name"}, {{"O'Brien]"}}),
                               FakeOdbc::rows({"other"}, {{"x"}})};
    };
    ASSERT_EQ(connection.OpenSqlLogin("sa", "secret", "db1"), 0);
    const SqlRows rows =
        connection.OpenQuery("select name from sysdatabases where name = ?", {"O'Brien]"});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].field("Name"), "O'Brien]");
    EXPECT_EQ(fake.executions()[0].parameters, (StringList{"O'Brien]"}));
}

TEST_F(SqlConnectionTest, CommandsAndListingsRunAsLongOperations) {
    ASSERT_EQ(connection.OpenSqlLogin("sa", "secret", "db1"), 0);
    const int afterOpen = host.longOperations();
    EXPECT_GE(afterOpen, 1);
    connection.ExecuteCommand("select 1");
    connection.ListUserDatabases();
    connection.ListAllDatabases();
    EXPECT_EQ(host.longOperations(), afterOpen + 3);
}

TEST_F(SqlConnectionTest, ASecondOperationDuringOneIsRefused) {
    ASSERT_EQ(connection.OpenSqlLogin("sa", "secret", "db1"), 0);
    bool refused = false;
    host.onLongOperation = [&] {
        host.onLongOperation = nullptr;
        try {
            connection.ListAllDatabases();
        } catch (const std::logic_error&) {
            refused = true;
        }
        EXPECT_THROW(connection.Close(), std::logic_error);
    };
    connection.ExecuteCommand("BACKUP DATABASE [SALES] TO DISK = N'x'");
    EXPECT_TRUE(refused);
    EXPECT_TRUE(connection.isOpen());
    EXPECT_EQ(fake.executions().size(), 1u);
}

// A job refused while another operation runs ends without closing the connection under it.
TEST_F(SqlConnectionTest, AJobRefusedDuringAnOperationLeavesTheConnectionToIt) {
    ASSERT_EQ(connection.OpenSqlLogin("sa", "secret", "db1"), 0);
    host.onLongOperation = [&] {
        host.onLongOperation = nullptr;
        const ConnectionCloser closer(connection);
        EXPECT_THROW(connection.ListAllDatabases(), std::logic_error);
    };
    connection.ExecuteCommand("BACKUP DATABASE [SALES] TO DISK = N'x'");
    EXPECT_TRUE(connection.isOpen());
    { const ConnectionCloser closer(connection); }
    EXPECT_FALSE(connection.isOpen());
}

} // namespace
} // namespace korvane
