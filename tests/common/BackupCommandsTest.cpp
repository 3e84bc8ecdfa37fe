#include "common/BackupCommands.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(BackupCommands, NamesAndPathsStayOneIdentifierAndOneString) {
    EXPECT_EQ(shrinkDatabaseCommand("SALES"), "DBCC SHRINKDATABASE ([SALES], 10)");
    EXPECT_EQ(backupDatabaseCommand("SALES", "/b/SALES/SALES_20060315_143005.bak"),
              "BACKUP DATABASE [SALES] TO DISK = N'/b/SALES/SALES_20060315_143005.bak' WITH "
              "INIT, NOUNLOAD, NAME = N'SALES backup', NOSKIP, STATS = 10, NOFORMAT");
    EXPECT_EQ(shrinkDatabaseCommand("a]; DROP DATABASE x--"),
              "DBCC SHRINKDATABASE ([a]]; DROP DATABASE x--], 10)");
    EXPECT_EQ(backupDatabaseCommand("O'Brien]", "/b/O'Brien]/x.bak"),
              "BACKUP DATABASE [O'Brien]]] TO DISK = N'/b/O''Brien]/x.bak' WITH INIT, NOUNLOAD, "
              "NAME = N'O''Brien] backup', NOSKIP, STATS = 10, NOFORMAT");
}

} // namespace
} // namespace korvane
