#pragma once

#include <chrono>
#include <cstdint>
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

    // The size the client asked for, within what TDS allows.
    void setPacketSize(std::uint32_t size);
    std::uint32_t packetSize() const { return m_packetSize; }
    std::uint16_t spid() const { return m_spid; }

private:
    struct Header {
        std::uint8_t type;
        std::uint8_t status;
        std::uint16_t length;
    };
    // false on a clean end of the stream before the first byte
    bool readExactly(char* buffer, std::size_t count);
    Header readHeader(bool& closed);

    int m_socket;
    std::uint16_t m_spid;
    std::uint32_t m_packetSize = 4096;
    std::uint8_t m_packetId = 1;
};

} // namespace korvane::sqlstandin
