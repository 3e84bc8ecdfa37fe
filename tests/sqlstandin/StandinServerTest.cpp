// The fixture other tests start the server with.
#include "tests/support/StandinServer.h"

#include "tests/sqlstandin/Clients.h"
#include "tests/support/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <filesystem>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace korvane::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

bool accepts(int port) {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    const bool connected =
        ::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(socket);
    return connected;
}

TEST(StandinServer, EachServerGetsAFreePortAndItsOwnStateUntilItStops) {
    int port = 0;
    std::string state;
    {
        StandinServer first({.databases = {"SALES:2"}});
        StandinServer second;
        EXPECT_NE(first.port(), second.port());
        EXPECT_EQ(first.serverName(), "127.0.0.1," + std::to_string(first.port()));
        EXPECT_THAT(first.databaseNames(),
                    ElementsAre("master", "tempdb", "model", "msdb", "SALES"));
        EXPECT_THAT(second.databaseNames(), ElementsAre("master", "tempdb", "model", "msdb"));
        const auto sales = first.database("sales");
        ASSERT_TRUE(sales);
        EXPECT_THAT(sales->dataFiles, ElementsAre(first.stateFolder() + "/data/SALES.mdf"));
        EXPECT_THAT(sales->logFiles, ElementsAre(first.stateFolder() + "/data/SALES_log.ldf"));
        EXPECT_EQ(std::filesystem::file_size(sales->dataFiles[0]), 2u * 1024 * 1024);
        port = first.port();
        state = first.stateFolder();
    }
    EXPECT_FALSE(accepts(port));
    EXPECT_FALSE(std::filesystem::exists(state));
}

TEST(StandinServer, AGivenStateFolderKeepsTheCatalogueAcrossRestarts) {
    TemporaryFolder folder;
    {
        StandinServer server({.stateFolder = folder.path()});
        runTsql(server, "CREATE DATABASE [Kept]\ngo\n");
    }
    StandinServer again({.databases = {"Kept:4"}, .stateFolder = folder.path()});
    const auto kept = again.database("Kept");
    ASSERT_TRUE(kept);
    EXPECT_EQ(std::filesystem::file_size(kept->dataFiles[0]), 2u * 1024 * 1024)
        << "a database the catalogue has is not made again";
}

TEST(StandinServer, StopsCleanlyWhileAClientWaitsOnAStatement) {
    StandinServer server;
    std::thread client([&] { runTsql(server, "WAITFOR DELAY '00:10:00'\ngo\n"); });
    // Let the client reach its statement; the stop must not depend on it having done so.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(server.stop(), 0);
    client.join();
}

TEST(StandinServer, FaultSwitchesCanBeReadAndChangedWhileItRuns) {
    StandinServer server({.faults = {"fail select 50000 no listing now"}});
    EXPECT_THAT(server.faults(), ElementsAre("fail select 50000 no listing now"));
    EXPECT_THAT(runTsql(server, "select name from sysdatabases\ngo\n").output,
                HasSubstr("\"no listing now\""));
    EXPECT_TRUE(server.faults().empty());
    server.setFaults({"fail select 50001 again"});
    EXPECT_THAT(runTsql(server, "select name from sysdatabases\ngo\n").output,
                HasSubstr("\"again\""));
}

// A real SQL Server writes as its service account (mssql on Linux), not as whoever made the
// folder it is told to write in.
TEST(StandinServer, WritesItsFilesAsTheAccountItRunsAs) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can start the server as another account";
    const passwd* nobody = ::getpwnam("nobody");
    const group* nogroup = ::getgrnam("nogroup");
    ASSERT_TRUE(nobody && nogroup) << "the test needs the account nobody and the group nogroup";
    TemporaryFolder folder;
    ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0) << "the account must reach the folders";
    const std::string ownFolder = folder.file("owned by root");
    const std::string sharedFolder = folder.file("shared");
    std::filesystem::create_directory(ownFolder);
    std::filesystem::create_directory(sharedFolder);
    ASSERT_EQ(::chown(sharedFolder.c_str(), 0, nogroup->gr_gid), 0);
    ASSERT_EQ(::chmod(sharedFolder.c_str(), 02775), 0);

    StandinServer server({.databases = {"SALES"}, .runAs = "nobody:nogroup"});
    struct stat state {};
    ASSERT_EQ(::stat(server.database("SALES")->dataFiles[0].c_str(), &state), 0);
    EXPECT_EQ(state.st_uid, nobody->pw_uid) << "the state folder is handed over";
    const auto backup = [&](const std::string& path) {
        return runTsql(server, "BACKUP DATABASE [SALES] TO DISK = N'" + path + "'\ngo\n").output;
    };
    EXPECT_THAT(backup(ownFolder + "/SALES.bak"),
                HasSubstr("Cannot open backup device '" + ownFolder +
                          "/SALES.bak'. Operating system error 5(Access is denied.)."));
    EXPECT_THAT(backup(sharedFolder + "/SALES.bak"), HasSubstr("successfully processed"));
    ASSERT_EQ(::stat((sharedFolder + "/SALES.bak").c_str(), &state), 0);
    EXPECT_EQ(state.st_uid, nobody->pw_uid);
    EXPECT_EQ(state.st_gid, nogroup->gr_gid);
}

TEST(StandinServer, ABadOptionStopsTheStartWithAClearError) {
    try {
        StandinServer server({.version = "1999"});
        ADD_FAILURE() << "the server started";
    } catch (const std::runtime_error& error) {
        EXPECT_THAT(error.what(), HasSubstr("ended before it listened"));
    }
}

} // namespace
} // namespace korvane::testing
