#include "common/SystemOdbc.h"

#include "common/SqlConnection.h"
#include "platform/InlineHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace korvane {
namespace {

// A loopback port nobody listens on: bound once to learn a free one, then let go.
int closedPort() {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(socket);
    return ntohs(address.sin_port);
}

TEST(SystemOdbc, ListsTheFreeTdsDriverThatSetupInstalls) {
    const StringList drivers = SystemOdbc().driverNames();
    EXPECT_NE(std::find(drivers.begin(), drivers.end(), "FreeTDS"), drivers.end());
}

TEST(SystemOdbc, ARefusedConnectGivesTheDriversRecords) {
    const std::string text = "Driver={FreeTDS};Server={127.0.0.1};Port={" +
                             std::to_string(closedPort()) + "};TDS_Version=7.4;UID={sa};PWD={};";
    const OdbcConnectResult result = SystemOdbc().connect(text, 5);
    EXPECT_EQ(result.connection, nullptr);
    ASSERT_FALSE(result.diagnostics.empty());
    EXPECT_EQ(result.diagnostics.back().state, "08001");
}

TEST(SystemOdbc, AnUnreachableServerFailsBothOpensQuietly) {
    InlineHost host;
    SqlConnection connection(host, {5, 5, 5});
    EXPECT_EQ(connection.OpenWithFallback("sa", "", "127.0.0.1," + std::to_string(closedPort())),
              -1);
    EXPECT_FALSE(connection.isOpen());
    EXPECT_TRUE(host.messages().empty());
}

} // namespace
} // namespace korvane
