// The stand-in driven by FreeTDS's own tsql: logins, listings, the errors with their numbers and
// texts, and T-SQL the way clients write it.
#include "tests/sqlstandin/Clients.h"
#include "tests/support/StandinServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace korvane::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// What tsql prints for a server message: "Msg N (severity S, state T) ... \n\t\"TEXT\"".
::testing::Matcher<std::string> printsMessage(int number, int severity, const std::string& text) {
    return ::testing::AllOf(
        HasSubstr("Msg " + std::to_string(number) + " (severity " + std::to_string(severity) + ","),
        HasSubstr("\"" + text + "\""));
}

TEST(Tsql, LogsInWithTheDefaultLoginAndRefusesAWrongPassword) {
    StandinServer server;
    EXPECT_THAT(runTsql(server, "select name from sysdatabases\ngo\n").output, HasSubstr("master"));

    const CommandResult refused =
        runTsql(server, "select name from sysdatabases\ngo\n", "sa", "wrong");
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_THAT(refused.output, printsMessage(18456, 14, "Login failed for user 'sa'."));
    EXPECT_THAT(refused.output, Not(HasSubstr("master")));
}

TEST(Tsql, AcceptsAnAddedLoginWithItsOwnPassword) {
    StandinServer server({.logins = {"backup:p;a:ss"}});
    EXPECT_THAT(runTsql(server, "select name from sysdatabases\ngo\n", "BACKUP", "p;a:ss").output,
                HasSubstr("master"));
    EXPECT_THAT(runTsql(server, "select 1\ngo\n", "backup", "P;A:SS").output,
                printsMessage(18456, 14, "Login failed for user 'backup'."));
}

TEST(Tsql, TheRefuseLoginsSwitchHoldsFromStartAndCanBeChangedWhileRunning) {
    StandinServer server({.faults = {"refuse-logins"}});
    EXPECT_THAT(runTsql(server, "select 1\ngo\n").output,
                printsMessage(18456, 14, "Login failed for user 'sa'."));
    server.setFaults({});
    EXPECT_THAT(runTsql(server, "select name from sysdatabases\ngo\n").output, HasSubstr("master"));
    server.setFaults({"refuse-logins"});
    EXPECT_THAT(runTsql(server, "select 1\ngo\n").output, HasSubstr("Msg 18456"));
}

TEST(Tsql, ListsTheDatabasesSortedByNameOrInTheServersOrder) {
    StandinServer server({.databases = {"beta", "Alpha", "PUBS"}});
    const std::string sorted =
        runTsql(server, "select name from sysdatabases order by name\ngo\n").output;
    EXPECT_THAT(sorted, HasSubstr("name\nAlpha\nbeta\nmaster\nmodel\nmsdb\nPUBS\ntempdb\n"));

    const std::string all = runTsql(server, "select * from sysdatabases\ngo\n").output;
    EXPECT_THAT(all,
                HasSubstr("name\tdbid\tsid\tmode\tstatus\tstatus2\tcrdate\treserved\tcategory\t"
                          "cmptlevel\tfilename\tversion"));
    const auto master = all.find("\nmaster\t1\t");
    const auto alpha = all.find("\nAlpha\t");
    ASSERT_NE(master, std::string::npos);
    EXPECT_NE(alpha, std::string::npos);
    EXPECT_LT(master, all.find("\nbeta\t"));
    EXPECT_LT(all.find("\nbeta\t"), alpha) << "dbid order: beta was created first";
}

TEST(Tsql, FiltersByNameAsALiteralWhateverTheNameHolds) {
    StandinServer server({.databases = {"O'Brien]s"}});
    const std::string found =
        runTsql(server, "select name from sysdatabases where name = N'o''brien]S'\ngo\n").output;
    EXPECT_THAT(found, HasSubstr("O'Brien]s\n(1 row affected)"));
    const std::string none =
        runTsql(server,
                "select name from sysdatabases where name = 'x; drop database master'\ngo\n")
            .output;
    EXPECT_THAT(none, HasSubstr("name\n1> ")) << "no rows";
    EXPECT_TRUE(server.database("master"));
}

// Each release answers with its TDS version and its own texts where they differ.
TEST(Tsql, EveryReleaseSpeaksItsTdsVersionAndItsOwnTexts) {
    struct Case {
        std::string release;
        std::string tdsVersion;
        std::string missingDatabase;
    };
    const Case cases[] = {
        {"2000", "7.1",
         "Could not locate entry in sysdatabases for database 'nope'. No entry found with that "
         "name. "
         "Make sure that the name is entered correctly."},
        {"2005", "7.2",
         "Database 'nope' does not exist. Make sure that the name is entered correctly."},
        {"2022", "7.4",
         "Database 'nope' does not exist. Make sure that the name is entered correctly."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.release);
        StandinServer server({.version = c.release, .databases = {"SALES"}});
        const std::string output =
            runTsql(server,
                    "select name, dbid, crdate from sysdatabases where name = 'sales'\ngo\n"
                    "backup database nope to disk = 'x.bak'\ngo\n",
                    "sa", "", c.tdsVersion)
                .output;
        EXPECT_THAT(output, HasSubstr("SALES\t5\t"));
        EXPECT_THAT(output, printsMessage(911, 16, c.missingDatabase));
        EXPECT_THAT(output, printsMessage(3013, 16, "BACKUP DATABASE is terminating abnormally."));
    }
}

TEST(Tsql, ReadsTheTSqlTheSystemWritesAsOneIdentifierOrLiteral) {
    StandinServer server({.databases = {"a]b'c"}});
    // A ";" and comment marks inside literals, comments between the words, several statements,
    // keywords in any case.
    const std::string output =
        runTsql(server,
                "SeLeCt name /* which; */ FROM master.dbo.sysdatabases -- trailing; comment\n"
                "WHERE name = N'a]b''c'; select name from sysdatabases where name = ';--/*'\n"
                "select count(*) from [master]..[sysdatabases] where name = N'A]B''C'\ngo\n")
            .output;
    EXPECT_THAT(output, HasSubstr("name\na]b'c\n(1 row affected)\nname\n\n1\n(1 row affected)"));
}

TEST(Tsql, AnythingElseIsASyntaxErrorAndNothingOfTheBatchRuns) {
    StandinServer server({.databases = {"SALES"}});
    const std::string output =
        runTsql(server, "drop database [SALES]\nupdate sysdatabases set name = 'x'\ngo\n").output;
    EXPECT_THAT(output, printsMessage(102, 15, "Incorrect syntax near 'update'."));
    EXPECT_TRUE(server.database("SALES"));
    EXPECT_THAT(
        runTsql(server, "select name from sysdatabases where name = 'a\ngo\n").output,
        printsMessage(105, 15, "Unclosed quotation mark after the character string 'a\n'."));
}

} // namespace
} // namespace korvane::testing
