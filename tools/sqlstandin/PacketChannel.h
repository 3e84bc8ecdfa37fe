#pragma once

#include "tools/sqlstandin/TlsSession.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace korvane::sqlstandin {

namespace packet {
constexpr std::uint8_t kSqlBatch = 0x01;
constexpr std::uint8_t kRpc = 0x03;
constexpr std::uint8_t kReply = 0x04;
constexpr std::uint8_t kAttention = 0x06;
constexpr std::uint8_t kLogin7 = 0x10;
constexpr std::uint8_t kPrelogin = 0x12;
} // namespace packet

// The client went away (or the server is stopping and shut the socket).
class ConnectionClosed : public std::runtime_error {
public:
    ConnectionClosed()
        : std::runtime_error("the connection is closed") {}
};

struct Message {
    std::uint8_t type = 0;
    std::string payload;
};

// TDS packets over one connected socket. The socket stays open until its owner closes it, so
// that its number is not reused while another thread may still shut it down.
class PacketChannel {
public:
    PacketChannel(int socket, std::uint16_t spid);
    ~PacketChannel();
    PacketChannel(const PacketChannel&) = delete;
    PacketChannel& operator=(const PacketChannel&) = delete;

    // The next whole message; nothing when the client closed the connection between messages.
    // Throws ConnectionClosed when it closes in the middle of one, ProtocolError for a bad header.
    std::optional<Message> read();
    // Sends bytes as reply packets; the last one ends the message when endOfMessage is set.
    void write(std::string_view bytes, bool endOfMessage);
    // Waits up to wait for the client to send something while a statement runs; true when it sent
    // an attention. Throws ConnectionClosed when the client is gone.
    bool attentionWithin(std::chrono::milliseconds wait);

    // Ends the connection in both directions: the client sees it closed.
    void shutdown();
    // Reads and drops whatever the client sends until it closes the connection.
    void waitUntilClosed();

    // Runs the TLS handshake that the client carries in PRELOGIN packets. With wholeSession every
    // later packet is encrypted both ways; otherwise only the client's next packet (the first of
    // its LOGIN7), as a server does when encryption is off. Throws TlsError when it fails, and
    // ProtocolError when the client sends something else. Returns what was agreed, for the log.
    std::string startTls(const TlsCredentials& credentials, bool wholeSession);

    // The size the client asked for, within what TDS allows.
    void setPacketSize(std::uint32_t size);
    std::uint32_t packetSize() const { return m_packetSize; }
    std::uint16_t spid() const { return m_spid; }

private:
    class PreloginLink;
    class SocketLink;

    struct Header {
        std::uint8_t type;
        std::uint8_t status;
        std::uint16_t length;
    };
    // false on a clean end of the stream before the first byte
    bool readExactly(char* buffer, std::size_t count);
    Header readHeader(bool& closed);
    // Some bytes, through TLS while it lasts; 0 at the end of the stream.
    std::size_t receive(char* buffer, std::size_t count);
    std::size_t receiveFromSocket(char* buffer, std::size_t count);
    void sendToSocket(std::string_view bytes);
    void writePackets(std::uint8_t type, std::string_view bytes, bool endOfMessage);

    int m_socket;
    std::unique_ptr<TlsLink> m_socketLink;
    std::unique_ptr<TlsSession> m_tls;
    bool m_tlsBothWays = false;
    std::uint16_t m_spid;
    std::uint32_t m_packetSize = 4096;
    std::uint8_t m_packetId = 1;
};

} // namespace korvane::sqlstandin
