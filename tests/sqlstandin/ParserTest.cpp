#include "tools/sqlstandin/Parser.h"

#include "tools/sqlstandin/SqlError.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace korvane::sqlstandin {
namespace {

using ::testing::ElementsAre;

template <typename Statement>
Statement only(const std::string& batch) {
    const std::vector<ParsedStatement> statements = parseBatch(batch);
    EXPECT_EQ(statements.size(), 1u) << batch;
    return std::get<Statement>(statements.at(0).statement);
}

std::string syntaxErrorOf(const std::string& batch) {
    try {
        parseBatch(batch);
    } catch (const SqlError& error) {
        return std::to_string(error.messages().front().number) + " " +
               error.messages().front().text;
    }
    return "no error";
}

TEST(Parser, ReadsTheBackupCommandOfTheSystem) {
    const auto backup = only<BackupStatement>(
        "BACKUP DATABASE [a]]b'c] TO DISK = N'D:\\Bak\\a]b''c_20060315_143005.bak' WITH INIT, "
        "NOUNLOAD, NAME = N'a]b''c backup', NOSKIP, STATS = 10, NOFORMAT");
    EXPECT_EQ(backup.database.text, "a]b'c");
    EXPECT_EQ(backup.disk.text, "D:\\Bak\\a]b'c_20060315_143005.bak");
    EXPECT_EQ(backup.setName->text, "a]b'c backup");
    EXPECT_EQ(backup.stats, 10);
}

TEST(Parser, ReadsTheRestoreWithItsMovesInOrder) {
    const auto restore = only<RestoreStatement>(
        "RESTORE DATABASE [X] FROM DISK = N'/b/x.bak' WITH RECOVERY, REPLACE, MOVE N'X_Data' TO "
        "N'/d/X_DATA.MDF', MOVE @log TO N'/d/X_LOG.LDF'");
    EXPECT_FALSE(restore.fileListOnly);
    EXPECT_TRUE(restore.replace);
    ASSERT_EQ(restore.moves.size(), 2u);
    EXPECT_EQ(restore.moves[0].logicalName.text, "X_Data");
    EXPECT_EQ(restore.moves[0].path.text, "/d/X_DATA.MDF");
    EXPECT_EQ(restore.moves[1].logicalName.kind, Operand::Kind::Variable);
    EXPECT_TRUE(only<RestoreStatement>("restore filelistonly from disk = '/b/x.bak'").fileListOnly);
}

TEST(Parser, ReadsTheCreateWithItsFileDefinitions) {
    const auto create = only<CreateStatement>(
        "CREATE DATABASE [D] ON PRIMARY (NAME = N'D_DATA', FILENAME = N'/f/D_DATA.MDF', SIZE = 2, "
        "FILEGROWTH = 10%) LOG ON (NAME = D_LOG, FILENAME = N'/f/D_LOG.LDF', SIZE = 512KB, MAXSIZE "
        "= "
        "UNLIMITED)");
    ASSERT_EQ(create.dataFiles.size(), 1u);
    EXPECT_EQ(create.dataFiles[0].logicalName->text, "D_DATA");
    EXPECT_EQ(create.dataFiles[0].size->amount, 2);
    EXPECT_EQ(create.dataFiles[0].growth->unit, FileSize::Unit::Percent);
    ASSERT_EQ(create.logFiles.size(), 1u);
    EXPECT_EQ(create.logFiles[0].size->unit, FileSize::Unit::KB);
    EXPECT_EQ(create.logFiles[0].maxSize->unit, FileSize::Unit::Unlimited);
}

TEST(Parser, ReadsSeveralStatementsWithOrWithoutSemicolons) {
    const std::vector<ParsedStatement> statements = parseBatch(
        "sp_dboption 'D', 'trunc. log on chkpt.', TRUE;\n"
        "DBCC SHRINKDATABASE (N'D', 10) select name from sysdatabases order by 1 desc;;\n"
        "DROP DATABASE IF EXISTS [D], E");
    ASSERT_EQ(statements.size(), 4u);
    const auto& option = std::get<ExecuteStatement>(statements[0].statement);
    EXPECT_EQ(option.procedure, "sp_dboption");
    ASSERT_EQ(option.arguments.size(), 3u);
    EXPECT_EQ(option.arguments[2].value.text, "TRUE");
    EXPECT_EQ(std::get<ShrinkStatement>(statements[1].statement).database.text, "D");
    EXPECT_EQ(std::get<SelectStatement>(statements[2].statement).orderBy[0].position, 1);
    EXPECT_EQ(statements[3].line, 3);
    EXPECT_EQ(std::get<DropStatement>(statements[3].statement).databases.size(), 2u);
}

TEST(Parser, ReadsTheListingsAndTheNameFilter) {
    const auto all = only<SelectStatement>("select * from sysdatabases");
    EXPECT_EQ(all.items[0].kind, SelectItem::Kind::Star);
    const auto filter = only<SelectStatement>(
        "SELECT name AS [the name] FROM master.dbo.sysdatabases WHERE name = @P1 AND dbid <> 2");
    ASSERT_TRUE(filter.table);
    EXPECT_EQ(*filter.table, "sysdatabases");
    ASSERT_EQ(filter.items.size(), 1u);
    ASSERT_TRUE(filter.items[0].alias);
    EXPECT_EQ(*filter.items[0].alias, "the name");
    ASSERT_EQ(filter.where.size(), 2u);
    EXPECT_EQ(filter.where[0].value.kind, Operand::Kind::Variable);
    EXPECT_FALSE(filter.where[1].equal);
}

TEST(Parser, AnythingElseIsASyntaxErrorNearItsToken) {
    const struct {
        std::string batch;
        std::string error;
    } cases[] = {
        {"select name from sysdatabases where name = ?", "102 Incorrect syntax near '?'."},
        {"backup database", "102 Incorrect syntax near 'database'."},
        {"BACKUP LOG [x] TO DISK = 'y'", "102 Incorrect syntax near 'LOG'."},
        {"select 1 2", "102 Incorrect syntax near '2'."},
        {"truncate table x", "102 Incorrect syntax near 'table'."},
        {"backup database [] to disk = 'x'",
         "1038 An object or column name is missing or empty. For "
         "SELECT INTO statements, verify each column has a name. "
         "For other statements, look for empty alias names. "
         "Aliases defined as \"\" or [] are not allowed. Change "
         "the alias to a valid name."},
        {"RESTORE DATABASE x FROM DISK = 'y' WITH NORECOVERY",
         "102 Incorrect syntax near 'NORECOVERY'."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(syntaxErrorOf(c.batch), c.error) << c.batch;
}

TEST(Parser, NamesTheParametersOfADeclaration) {
    EXPECT_THAT(parseParameterNames("@P1 nvarchar(128), @P2 decimal(10, 2), @P3 int OUTPUT"),
                ElementsAre("@P1", "@P2", "@P3"));
}

} // namespace
} // namespace korvane::sqlstandin
