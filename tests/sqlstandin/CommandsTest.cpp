// The statements the system sends, through tsql: what they do to the catalogue and the files, and
// the real server's errors when they fail.
#include "tests/sqlstandin/Clients.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/StandinServer.h"
#include "tests/support/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace korvane::testing {
namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// A text value as the system writes it: N'...' with every "'" doubled.
std::string literal(const std::string& text) {
    std::string quoted = "N'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("''") : std::string(1, c);
    return quoted + "'";
}

// A name as the system writes it: [...] with every "]" doubled.
std::string identifier(const std::string& name) {
    std::string quoted = "[";
    for (const char c : name)
        quoted += c == ']' ? std::string("]]") : std::string(1, c);
    return quoted + "]";
}

std::string backupCommand(const std::string& database, const std::string& path) {
    return "BACKUP DATABASE " + identifier(database) + " TO DISK = " + literal(path) +
           " WITH INIT, NOUNLOAD, NAME = " + literal(database + " backup") +
           ", NOSKIP, STATS = 10, NOFORMAT\ngo\n";
}

std::string restoreCommand(const std::string& database, const std::string& path,
                           const std::string& dataLogical, const std::string& dataPath,
                           const std::string& logLogical, const std::string& logPath) {
    return "RESTORE DATABASE " + identifier(database) + " FROM DISK = " + literal(path) +
           " WITH RECOVERY, REPLACE, MOVE " + literal(dataLogical) + " TO " + literal(dataPath) +
           ", MOVE " + literal(logLogical) + " TO " + literal(logPath) + "\ngo\n";
}

::testing::Matcher<std::string> printsMessage(int number, const std::string& text) {
    return AllOf(HasSubstr("Msg " + std::to_string(number) + " "), HasSubstr("\"" + text + "\""));
}

TEST(Commands, ABackupRestoredUnderAnotherNameGivesTheSameFilesAtTheMovePaths) {
    TemporaryFolder folder;
    const std::string name = "It's]Sales";
    StandinServer server({.databases = {name + ":3"}});
    const std::string bak = folder.file("it's.bak");

    const std::string backup = runTsql(server, "DBCC SHRINKDATABASE (" + identifier(name) +
                                                   ", 10)\ngo\n" + backupCommand(name, bak))
                                   .output;
    EXPECT_THAT(backup,
                HasSubstr("DbId\tFileId\tCurrentSize\tMinimumSize\tUsedPages\tEstimatedPages"));
    EXPECT_THAT(backup, printsMessage(2528, "DBCC execution completed. If DBCC printed error "
                                            "messages, contact your system administrator."));
    for (int percent = 10; percent <= 100; percent += 10)
        EXPECT_THAT(backup, printsMessage(3211, std::to_string(percent) + " percent processed."));
    EXPECT_THAT(backup, printsMessage(4035, "Processed 384 pages for database 'It's]Sales', file "
                                            "'It's]Sales' on file 1."));
    EXPECT_THAT(backup, HasSubstr("\"BACKUP DATABASE successfully processed 512 pages in "));
    const auto source = server.database(name);
    ASSERT_TRUE(source);
    EXPECT_GE(std::filesystem::file_size(bak), 4u * 1024 * 1024) << "as large as the database";

    const std::string list =
        runTsql(server, "RESTORE FILELISTONLY FROM DISK = " + literal(bak) + "\ngo\n").output;
    EXPECT_THAT(list, HasSubstr("It's]Sales\t" + source->dataFiles[0] + "\tD\tPRIMARY\t3145728\t"));
    EXPECT_THAT(list, HasSubstr("It's]Sales_log\t" + source->logFiles[0] + "\tL\t"));

    const std::string copy = "Copy]'s";
    const std::string data = folder.file("Copy]'s_DATA.MDF");
    const std::string log = folder.file("Copy]'s_LOG.LDF");
    const std::string restore =
        runTsql(server, restoreCommand(copy, bak, name, data, name + "_log", log)).output;
    EXPECT_THAT(restore, HasSubstr("\"RESTORE DATABASE successfully processed 512 pages in "));
    const auto restored = server.database(copy);
    ASSERT_TRUE(restored);
    EXPECT_THAT(restored->dataFiles, ElementsAre(data));
    EXPECT_THAT(restored->logFiles, ElementsAre(log));
    EXPECT_EQ(readBytes(data), readBytes(source->dataFiles[0]));
    EXPECT_EQ(readBytes(log), readBytes(source->logFiles[0]));
}

TEST(Commands, RestoreReplacesAnExistingDatabaseAndRemovesItsOldFiles) {
    TemporaryFolder folder;
    StandinServer server({.databases = {"SALES:2", "STOCK"}});
    const std::string bak = folder.file("sales.bak");
    runTsql(server, backupCommand("SALES", bak));
    const auto old = server.database("STOCK");
    ASSERT_TRUE(old);
    const std::string output =
        runTsql(server, restoreCommand("stock", bak, "SALES", folder.file("d.mdf"), "SALES_log",
                                       folder.file("l.ldf")))
            .output;
    EXPECT_THAT(output, Not(HasSubstr("severity 16")));
    EXPECT_THAT(output,
                HasSubstr("Processed 256 pages for database 'STOCK', file 'SALES' on file 1."));
    const auto replaced = server.database("STOCK");
    ASSERT_TRUE(replaced);
    EXPECT_THAT(replaced->dataFiles, ElementsAre(folder.file("d.mdf")));
    EXPECT_FALSE(std::filesystem::exists(old->dataFiles[0]));
    EXPECT_EQ(readBytes(folder.file("d.mdf")), readBytes(server.database("SALES")->dataFiles[0]));
}

TEST(Commands, CreatesTheFilesAtTheirNamesAndDropsThemWithTheDatabase) {
    TemporaryFolder folder;
    StandinServer server;
    const std::string data = folder.file("NEW_DATA.MDF");
    const std::string log = folder.file("NEW_LOG.LDF");
    const std::string output =
        runTsql(server, "CREATE DATABASE [NEW] ON PRIMARY (NAME = N'NEW_DATA', FILENAME = " +
                            literal(data) +
                            ", SIZE = 2, FILEGROWTH = 10%) LOG ON (NAME = N'NEW_LOG', FILENAME = " +
                            literal(log) +
                            ", SIZE = 1, FILEGROWTH = 10%)\ngo\n"
                            "exec sp_dboption N'NEW', N'trunc. log on chkpt.', N'TRUE'\ngo\n")
            .output;
    EXPECT_THAT(output, Not(HasSubstr("Msg ")));
    const auto created = server.database("new");
    ASSERT_TRUE(created);
    EXPECT_THAT(created->dataFiles, ElementsAre(data));
    EXPECT_EQ(created->recoveryModel, "SIMPLE");
    EXPECT_EQ(std::filesystem::file_size(data), 2u * 1024 * 1024);
    EXPECT_EQ(std::filesystem::file_size(log), 1u * 1024 * 1024);

    runTsql(server, "DROP DATABASE [NEW]\ngo\n");
    EXPECT_FALSE(server.database("NEW"));
    EXPECT_FALSE(std::filesystem::exists(data));
    EXPECT_FALSE(std::filesystem::exists(log));
}

TEST(Commands, TheOptionProcedureIsGoneIn2022WhereAlterDatabaseSetsTheRecoveryModel) {
    StandinServer server({.version = "2022", .databases = {"SALES"}});
    const std::string output =
        runTsql(server, "EXEC sp_dboption N'SALES', N'trunc. log on chkpt.', N'TRUE'\ngo\n"
                        "ALTER DATABASE [SALES] SET RECOVERY SIMPLE\ngo\n")
            .output;
    EXPECT_THAT(output, printsMessage(2812, "Could not find stored procedure 'sp_dboption'."));
    EXPECT_EQ(server.database("SALES")->recoveryModel, "SIMPLE");
}

// Each failing statement with the messages the real server gives, in order.
TEST(Commands, FailuresGiveTheRealServersMessages) {
    TemporaryFolder folder;
    writeBytes(folder.file("notes.txt"), std::string(20000, 'x'));
    StandinServer server({.databases = {"SALES"}});
    const std::string missingFolder = folder.file("missing") + "/x.bak";
    const std::string notBackup = folder.file("notes.txt");
    const std::string bak = folder.file("sales.bak");
    runTsql(server, backupCommand("SALES", bak));
    const std::string masterData = server.database("master")->dataFiles[0];
    struct Case {
        std::string statement;
        std::vector<std::pair<int, std::string>> messages;
    };
    const std::vector<Case> cases = {
        {backupCommand("NOPE", folder.file("n.bak")),
         {{911, "Database 'NOPE' does not exist. Make sure that the name is entered correctly."},
          {3013, "BACKUP DATABASE is terminating abnormally."}}},
        {backupCommand("SALES", missingFolder),
         {{3201, "Cannot open backup device '" + missingFolder +
                     "'. Operating system error 3(The system cannot find the path specified.)."},
          {3013, "BACKUP DATABASE is terminating abnormally."}}},
        {"RESTORE FILELISTONLY FROM DISK = " + literal(notBackup) + "\ngo\n",
         {{3241, "The media family on device '" + notBackup +
                     "' is incorrectly formed. SQL Server cannot process this media family."},
          {3013, "RESTORE FILELIST is terminating abnormally."}}},
        {restoreCommand("SALES", notBackup, "a", folder.file("a"), "b", folder.file("b")),
         {{3241, "The media family on device '" + notBackup +
                     "' is incorrectly formed. SQL Server cannot process this media family."},
          {3013, "RESTORE DATABASE is terminating abnormally."}}},
        {"RESTORE FILELISTONLY FROM DISK = " + literal(folder.file("none.bak")) + "\ngo\n",
         {{3201, "Cannot open backup device '" + folder.file("none.bak") +
                     "'. Operating system error 2(The system cannot find the file specified.)."},
          {3013, "RESTORE FILELIST is terminating abnormally."}}},
        {restoreCommand("COPY", bak, "SALES", missingFolder, "SALES_log", folder.file("l")),
         {{3634,
           "The operating system returned the error '3(The system cannot find the path "
           "specified.)' while attempting 'RestoreContainer::ValidateTargetForCreation' on '" +
               missingFolder + "'."},
          {3156, "File 'SALES' cannot be restored to '" + missingFolder +
                     "'. Use WITH MOVE to identify a valid location for the file."},
          {3119, "Problems were identified while planning for the RESTORE statement. Previous "
                 "messages provide details."},
          {3013, "RESTORE DATABASE is terminating abnormally."}}},
        {restoreCommand("COPY", bak, "SALES", masterData, "SALES_log", folder.file("l")),
         {{1834, "The file '" + masterData +
                     "' cannot be overwritten.  It is being used by database 'master'."},
          {3156, "File 'SALES' cannot be restored to '" + masterData +
                     "'. Use WITH MOVE to identify a valid location for the file."}}},
        {restoreCommand("COPY", bak, "SALES_DATA", folder.file("d"), "SALES_log", folder.file("l")),
         {{3234, "Logical file 'SALES_DATA' is not part of database 'SALES'. Use RESTORE "
                 "FILELISTONLY to list the logical file names."},
          {3013, "RESTORE DATABASE is terminating abnormally."}}},
        {"DROP DATABASE [NOPE]\ngo\n",
         {{3701, "Cannot drop the database 'NOPE', because it does not exist or you do not have "
                 "permission."}}},
        {"CREATE DATABASE [sales]\ngo\n",
         {{1801, "Database 'sales' already exists. Choose a different database name."}}},
        {"DBCC SHRINKDATABASE ([NOPE], 10)\ngo\n",
         {{2520, "Could not find database 'NOPE'. The database either does not exist, or was "
                 "dropped before a statement tried to use it. Verify if the database exists by "
                 "querying the sys.databases catalog view."}}},
        {"EXEC sp_dboption N'NOPE', N'trunc. log on chkpt.', N'TRUE'\ngo\n",
         {{15010,
           "The database 'NOPE' does not exist. Use sp_helpdb to show available databases."}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        const std::string output = runTsql(server, c.statement).output;
        std::size_t from = 0;
        for (const auto& [number, text] : c.messages) {
            const std::size_t at = output.find("Msg " + std::to_string(number) + " ", from);
            ASSERT_NE(at, std::string::npos) << output;
            EXPECT_THAT(output.substr(at), HasSubstr("\"" + text + "\""));
            from = at + 1;
        }
    }
    EXPECT_TRUE(server.database("SALES")) << "nothing failed lost a database";
    EXPECT_FALSE(server.database("COPY"));
    EXPECT_THAT(folder.entries(), ElementsAre("notes.txt", "sales.bak"));
}

TEST(Commands, AFullDiskFailsTheStatementWithTheSystemsErrorAndLosesNothing) {
    TemporaryFolder folder;
    const std::string bak = folder.file("master.bak");
    writeBytes(bak, "the previous backup");
    std::optional<StandinServer> server;
    {
        // The server keeps the limit it starts with: no file of it may grow past 1.5 MB.
        FileSizeLimit limit(3 * 512 * 1024);
        server.emplace();
    }
    const std::string output =
        runTsql(*server, backupCommand("master", bak) + "CREATE DATABASE [Big]\ngo\n").output;
    EXPECT_THAT(output,
                printsMessage(3202, "Write on \"" + bak +
                                        "\" failed: 112(There is not enough space on the disk.)"));
    EXPECT_THAT(output, printsMessage(3013, "BACKUP DATABASE is terminating abnormally."));
    EXPECT_EQ(readBytes(bak), "the previous backup");
    EXPECT_THAT(output, HasSubstr("Msg 5123 "));
    EXPECT_THAT(output,
                HasSubstr("operating system error 112(There is not enough space on the disk.)"));
    EXPECT_THAT(output, printsMessage(1802, "CREATE DATABASE failed. Some file names listed could "
                                            "not be created. Check related errors."));
    EXPECT_FALSE(server->database("Big"));
    EXPECT_FALSE(std::filesystem::exists(server->stateFolder() + "/data/Big.mdf"));
}

} // namespace
} // namespace korvane::testing
