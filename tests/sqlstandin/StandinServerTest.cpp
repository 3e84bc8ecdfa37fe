// The fixture other tests start the server with.
#include "tests/support/StandinServer.h"

#include "tests/sqlstandin/Clients.h"
#include "tests/support/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <filesystem>
#include <netinet/in.h>
#include <sys/socket.h>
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
