// The stand-in driven by unixODBC's isql through the FreeTDS driver (isql prepares each
// statement: sp_prepexec).
#include "tests/sqlstandin/Clients.h"
#include "tests/support/StandinServer.h"
#include "tests/support/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace korvane::testing {
namespace {

using ::testing::ContainsRegex;
using ::testing::HasSubstr;
using ::testing::Not;

TEST(Isql, LogsInAndRefusesAWrongPasswordOrEveryLoginWhenSwitched) {
    StandinServer server;
    EXPECT_THAT(runIsql(server, "select name from sysdatabases\n").output, HasSubstr("Connected!"));

    const CommandResult wrong = runIsql(server, "select name from sysdatabases\n", "sa", "x");
    EXPECT_NE(wrong.exitCode, 0);
    EXPECT_THAT(wrong.output, HasSubstr("[37000][FreeTDS][SQL Server]Login failed for user 'sa'."));

    server.setFaults({"refuse-logins"});
    EXPECT_THAT(runIsql(server, "select name from sysdatabases\n").output,
                HasSubstr("Login failed for user 'sa'."));
}

TEST(Isql, GivesBothListings) {
    StandinServer server({.databases = {"zeta", "Alpha"}});
    const std::string output =
        runIsql(server, "select name from sysdatabases order by name\nselect * from sysdatabases\n")
            .output;
    EXPECT_THAT(output,
                ContainsRegex("\\| Alpha +\\|\n\\| master +\\|\n\\| model +\\|\n\\| msdb +\\|\n"
                              "\\| tempdb +\\|\n\\| zeta +\\|"));
    EXPECT_THAT(output, ContainsRegex("\\| name +\\| dbid +\\| sid"));
    EXPECT_THAT(output, HasSubstr("SQLRowCount returns 6"));
}

TEST(Isql, BacksUpAndRestoresWithTheFilesOnDisk) {
    TemporaryFolder folder;
    StandinServer server({.databases = {"SALES:2"}});
    const std::string bak = folder.file("SALES_20060315_143005.bak");
    const std::string output =
        runIsql(server,
                "DBCC SHRINKDATABASE ([SALES], 10)\n"
                "BACKUP DATABASE [SALES] TO DISK = N'" +
                    bak +
                    "' WITH INIT, NOUNLOAD, NAME = N'SALES backup', NOSKIP, STATS = 10, NOFORMAT\n"
                    "RESTORE FILELISTONLY FROM DISK = N'" +
                    bak +
                    "'\n"
                    "RESTORE DATABASE [SALES2] FROM DISK = N'" +
                    bak +
                    "' WITH RECOVERY, REPLACE, "
                    "MOVE N'SALES' TO N'" +
                    folder.file("SALES2_DATA.MDF") + "', MOVE N'SALES_log' TO N'" +
                    folder.file("SALES2_LOG.LDF") + "'\n")
            .output;
    EXPECT_THAT(output, HasSubstr("[01000][FreeTDS][SQL Server]100 percent processed."));
    EXPECT_THAT(output,
                HasSubstr("[01000][FreeTDS][SQL Server]RESTORE DATABASE successfully processed"));
    EXPECT_THAT(output, ContainsRegex("\\| SALES_log +\\| [^|]+ +\\| L +\\|"));
    EXPECT_THAT(output, Not(HasSubstr("ERROR")));
    const auto restored = server.database("SALES2");
    ASSERT_TRUE(restored);
    EXPECT_EQ(readBytes(folder.file("SALES2_DATA.MDF")),
              readBytes(server.database("SALES")->dataFiles[0]));
}

} // namespace
} // namespace korvane::testing
