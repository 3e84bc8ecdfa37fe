// The wire protocol where no real client goes: LOGIN7 messages crafted by hand.
#include "tests/sqlstandin/OdbcClient.h"
#include "tests/support/StandinServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <cstdint>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace korvane::testing {
namespace {

void putU16(std::string& out, std::uint16_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8));
}

void putU32(std::string& out, std::uint32_t value) {
    putU16(out, value & 0xFFFF);
    putU16(out, value >> 16);
}

std::string utf16(const std::string& ascii) {
    std::string out;
    for (const char c : ascii) {
        out.push_back(c);
        out.push_back('\0');
    }
    return out;
}

// The password as a client sends it: each byte's nibbles swapped, then XOR 0xA5.
std::string obfuscated(const std::string& password) {
    std::string bytes = utf16(password);
    for (char& c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        c = static_cast<char>((((byte & 0x0F) << 4) | (byte >> 4)) ^ 0xA5);
    }
    return bytes;
}

struct LoginFields {
    std::uint32_t tdsVersion = 0x74000004;
    std::string user = "sa";
    std::string password = {};
    std::string sspi = {};
};

std::string login7(const LoginFields& fields) {
    constexpr std::uint16_t kFixed = 94;
    const std::string strings[] = {utf16("test-host"), utf16(fields.user),
                                   obfuscated(fields.password), utf16("ProtocolTest"),
                                   utf16("127.0.0.1")};
    std::string fixed;
    putU32(fixed, 0); // length, set below
    putU32(fixed, fields.tdsVersion);
    putU32(fixed, 4096);
    putU32(fixed, 0x07000000);
    putU32(fixed, static_cast<std::uint32_t>(::getpid()));
    putU32(fixed, 0);
    fixed += std::string("\xE0\x03\x00\x00", 4);
    putU32(fixed, 0);
    putU32(fixed, 0x0409);
    std::string variable;
    std::uint16_t offset = kFixed;
    for (const std::string& text : strings) {
        putU16(fixed, offset);
        putU16(fixed, static_cast<std::uint16_t>(text.size() / 2));
        variable += text;
        offset = static_cast<std::uint16_t>(offset + text.size());
    }
    for (int empty = 0; empty < 4; ++empty) { // extension, interface, language, database
        putU16(fixed, offset);
        putU16(fixed, 0);
    }
    fixed += std::string(6, '\0'); // client id
    putU16(fixed, offset);
    putU16(fixed, static_cast<std::uint16_t>(fields.sspi.size()));
    variable += fields.sspi;
    for (int empty = 0; empty < 2; ++empty) { // attach file, change password
        putU16(fixed, static_cast<std::uint16_t>(offset + fields.sspi.size()));
        putU16(fixed, 0);
    }
    putU32(fixed, 0); // long SSPI length
    std::string message = fixed + variable;
    const auto length = static_cast<std::uint32_t>(message.size());
    for (int i = 0; i < 4; ++i)
        message[i] = static_cast<char>((length >> (8 * i)) & 0xFF);
    return message;
}

// A client that speaks raw TDS packets.
class RawClient {
public:
    explicit RawClient(int port) {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        if (::connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            throw std::runtime_error("cannot connect");
    }
    ~RawClient() { ::close(m_socket); }

    void send(std::uint8_t type, const std::string& payload) {
        std::string packet;
        packet.push_back(static_cast<char>(type));
        packet.push_back(1); // end of message
        const auto length = static_cast<std::uint16_t>(payload.size() + 8);
        packet.push_back(static_cast<char>(length >> 8));
        packet.push_back(static_cast<char>(length & 0xFF));
        packet += std::string("\0\0\1\0", 4);
        packet += payload;
        ::send(m_socket, packet.data(), packet.size(), MSG_NOSIGNAL);
    }

    // The next reply message; nothing when the server closed the connection.
    std::optional<std::string> receive() {
        std::string message;
        for (;;) {
            char header[8];
            if (!readExactly(header, 8))
                return std::nullopt;
            const std::size_t length = (static_cast<unsigned char>(header[2]) << 8) |
                                       static_cast<unsigned char>(header[3]);
            std::string body(length - 8, '\0');
            if (!readExactly(body.data(), body.size()))
                return std::nullopt;
            message += body;
            if (header[1] & 1)
                return message;
        }
    }

    // Whether the server closes the connection within wait, sending nothing more.
    bool closedWithin(std::chrono::milliseconds wait) {
        pollfd descriptor{m_socket, POLLIN, 0};
        char byte;
        return ::poll(&descriptor, 1, static_cast<int>(wait.count())) == 1 &&
               ::recv(m_socket, &byte, 1, 0) == 0;
    }

private:
    bool readExactly(char* buffer, std::size_t count) {
        for (std::size_t done = 0; done < count;) {
            const ssize_t got = ::recv(m_socket, buffer + done, count - done, 0);
            if (got <= 0)
                return false;
            done += static_cast<std::size_t>(got);
        }
        return true;
    }

    int m_socket;
};

struct ErrorToken {
    int number;
    int state;
    int severity;
    std::string text;
};

ErrorToken firstError(const std::string& reply) {
    const std::size_t at = reply.find('\xAA');
    if (at == std::string::npos || reply.size() < at + 11)
        throw std::runtime_error("no ERROR token in the reply");
    const auto byte = [&](std::size_t i) {
        return static_cast<unsigned char>(reply[at + i]);
    };
    ErrorToken error{byte(3) | (byte(4) << 8) | (byte(5) << 16) | (byte(6) << 24), byte(7), byte(8),
                     ""};
    const std::size_t characters = byte(9) | (byte(10) << 8);
    for (std::size_t i = 0; i < characters; ++i)
        error.text.push_back(reply[at + 11 + 2 * i]);
    return error;
}

// A client's PRELOGIN: VERSION and ENCRYPTION.
std::string prelogin(std::uint8_t encryption) {
    return std::string("\x00\x00\x0B\x00\x06\x01\x00\x11\x00\x01\xFF"
                       "\x09\x00\x00\x00\x00\x00",
                       17) +
           static_cast<char>(encryption);
}

// The ENCRYPTION value of the server's PRELOGIN answer: the second option.
int encryptionOf(const std::string& reply) {
    const std::size_t at =
        (static_cast<unsigned char>(reply.at(6)) << 8) | static_cast<unsigned char>(reply.at(7));
    return static_cast<unsigned char>(reply.at(at));
}

constexpr std::uint8_t kPrelogin = 0x12;
constexpr std::uint8_t kLogin7 = 0x10;
constexpr std::uint8_t kAttention = 0x06;
constexpr std::uint8_t kSqlBatch = 0x01;
constexpr std::uint8_t kRpc = 0x03;
const std::string kNoHeaders("\x04\0\0\0", 4); // an ALL_HEADERS block of nothing but its length

TEST(Protocol, ALoginWithWindowsAuthenticationIsRefusedWith18452) {
    StandinServer server;
    RawClient client(server.port());
    client.send(kLogin7, login7({.user = "", .sspi = std::string("NTLMSSP\0\1\0\0\0", 12)}));
    const auto reply = client.receive();
    ASSERT_TRUE(reply);
    const ErrorToken error = firstError(*reply);
    EXPECT_EQ(error.number, 18452);
    EXPECT_EQ(error.severity, 14);
    EXPECT_EQ(error.state, 1);
    EXPECT_EQ(error.text, "Login failed. The login is from an untrusted domain and cannot be used "
                          "with Windows authentication.");
    EXPECT_FALSE(client.receive()) << "the server closes a refused connection";
}

TEST(Protocol, AServerThatCanEncryptTakesNoLoginInTheClearAndItsControlFileSaysHow) {
    StandinServer server({.tls = "login-only"});
    const struct {
        const char* line;
        int reply;
    } cases[] = {{"", 0x00}, {"tls forced", 0x03}, {"tls none", 0x02}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        server.setFaults({c.line});
        RawClient client(server.port());
        client.send(kPrelogin, prelogin(0x00));
        const auto answer = client.receive();
        ASSERT_TRUE(answer);
        EXPECT_EQ(encryptionOf(*answer), c.reply);
        client.send(kLogin7, login7({}));
        const auto reply = client.receive();
        EXPECT_EQ(reply.has_value(), c.reply == 0x02)
            << "without TLS the login is answered, else the handshake must come first";
    }
}

TEST(Protocol, SqlServer2000LeavesARefusedConnectionOpenWithTheSwitch) {
    StandinServer server({.version = "2000"});
    for (const bool keepOpen : {false, true}) {
        SCOPED_TRACE(keepOpen);
        server.setFaults({keepOpen ? "keep-open-after-refusal" : ""});
        RawClient client(server.port());
        client.send(kLogin7, login7({.password = "wrong"}));
        const auto reply = client.receive();
        ASSERT_TRUE(reply);
        EXPECT_EQ(firstError(*reply).number, 18456);
        EXPECT_EQ(client.closedWithin(std::chrono::milliseconds(300)), !keepOpen);
    }
}

TEST(Protocol, ACraftedSqlLoginIsCheckedWithItsDecodedPassword) {
    StandinServer server({.logins = {"korvane:S3cr;t"}});
    for (const auto& [password, accepted] : {std::pair{"S3cr;t", true}, {"s3cr;t", false}}) {
        RawClient client(server.port());
        client.send(kLogin7, login7({.user = "KORVANE", .password = password}));
        const auto reply = client.receive();
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->find('\xAD') != std::string::npos, accepted)
            << "LOGINACK for " << password;
        EXPECT_EQ(reply->find('\xAA') != std::string::npos, !accepted) << "ERROR for " << password;
    }
}

TEST(Protocol, AnAttentionAfterTheStatementEndedIsStillAcknowledged) {
    StandinServer server;
    RawClient client(server.port());
    client.send(kLogin7, login7({}));
    ASSERT_TRUE(client.receive());
    client.send(kAttention, "");
    const auto reply = client.receive();
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->size(), 13u); // DONE with a 64-bit row count
    EXPECT_EQ(static_cast<unsigned char>((*reply)[0]), 0xFD);
    EXPECT_EQ((*reply)[1] & 0x20, 0x20) << "the attention bit";
}

// RPC parameters as a client writes them.
std::string intParameter(bool output, std::optional<std::int32_t> value) {
    std::string parameter("\0", 1); // no name
    parameter.push_back(output ? 1 : 0);
    parameter += "\x26\x04"; // INTN of 4 bytes
    if (!value)
        return parameter + std::string("\0", 1);
    parameter.push_back(4);
    putU32(parameter, static_cast<std::uint32_t>(*value));
    return parameter;
}

std::string textParameter(const std::string& text) {
    std::string parameter("\0\0\xE7", 3); // no name, input, NVARCHAR
    putU16(parameter, 8000);
    parameter += std::string("\x09\x04\xD0\x00\x34", 5);
    putU16(parameter, static_cast<std::uint16_t>(text.size() * 2));
    return parameter + utf16(text);
}

std::string rpc(std::uint16_t procedure, const std::string& parameters) {
    std::string call = kNoHeaders + "\xFF\xFF";
    putU16(call, procedure);
    putU16(call, 0);
    return call + parameters;
}

TEST(Protocol, AStatementPreparedOnceRunsByItsHandle) {
    StandinServer server({.databases = {"SALES"}});
    RawClient client(server.port());
    client.send(kLogin7, login7({}));
    ASSERT_TRUE(client.receive());
    client.send(kRpc,
                rpc(11, intParameter(true, std::nullopt) + textParameter("@P1 nvarchar(128)") +
                            textParameter("select name from sysdatabases where name = @P1") +
                            intParameter(false, 1)));
    const auto prepared = client.receive();
    ASSERT_TRUE(prepared);
    const std::size_t returnValue = prepared->find('\xAC');
    ASSERT_NE(returnValue, std::string::npos) << "the handle comes back as an output parameter";
    // RETURNVALUE: ordinal, name, status, user type, flags, INTN 4, then the length and the value.
    const auto byte = [&](std::size_t at) {
        return static_cast<unsigned char>((*prepared)[at]);
    };
    const std::size_t valueAt = returnValue + 3 + 1 + 2 * byte(returnValue + 3) + 1 + 4 + 2 + 2 + 1;
    const std::int32_t handle = byte(valueAt) | (byte(valueAt + 1) << 8) |
                                (byte(valueAt + 2) << 16) | (byte(valueAt + 3) << 24);

    for (const std::string name : {"sales", "nothing"}) {
        client.send(kRpc, rpc(12, intParameter(false, handle) + textParameter(name)));
        const auto reply = client.receive();
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->find(utf16("SALES")) != std::string::npos, name == "sales") << name;
    }
    client.send(kRpc, rpc(15, intParameter(false, handle)));
    ASSERT_TRUE(client.receive());
    client.send(kRpc, rpc(12, intParameter(false, handle) + textParameter("sales")));
    const auto gone = client.receive();
    ASSERT_TRUE(gone);
    EXPECT_EQ(firstError(*gone).number, 8179) << "an unprepared handle is gone";
}

TEST(Protocol, ARequestItCannotReadGetsAnErrorAndTheConnectionGoesOn) {
    StandinServer server;
    RawClient client(server.port());
    client.send(kLogin7, login7({}));
    ASSERT_TRUE(client.receive());
    // sp_executesql with a parameter of the xml type.
    client.send(kRpc, kNoHeaders + std::string("\xFF\xFF\x0A\0\0\0\0\0\xF1", 9));
    const auto refused = client.receive();
    ASSERT_TRUE(refused);
    EXPECT_EQ(firstError(*refused).number, 4002);
    client.send(kSqlBatch, kNoHeaders + utf16("select name from sysdatabases"));
    const auto listing = client.receive();
    ASSERT_TRUE(listing);
    EXPECT_EQ(static_cast<unsigned char>(listing->front()), 0x81) << "COLMETADATA";
}

TEST(Protocol, AClientThatBreaksTheProtocolLosesOnlyItsOwnConnection) {
    StandinServer server;
    {
        RawClient early(server.port());
        early.send(kSqlBatch, utf16("select 1"));
        EXPECT_FALSE(early.receive()) << "a batch before the login";
    }
    {
        RawClient old(server.port());
        old.send(kLogin7, login7({.tdsVersion = 0x70000000}));
        EXPECT_FALSE(old.receive()) << "TDS 7.0 is older than any release the stand-in speaks";
    }
    OdbcClient client(server.odbcConnectionString());
    EXPECT_FALSE(client.run("select name from sysdatabases").failed);
}

} // namespace
} // namespace korvane::testing
