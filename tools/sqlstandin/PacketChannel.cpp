#include "tools/sqlstandin/PacketChannel.h"

#include "tools/sqlstandin/Bytes.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <sys/socket.h>

namespace korvane::sqlstandin {
namespace {

constexpr std::size_t kHeaderSize = 8;
constexpr std::uint8_t kEndOfMessage = 0x01;
constexpr std::uint32_t kSmallestPacket = 512;
constexpr std::uint32_t kLargestPacket = 32767;
// A client message larger than this is not one of ours.
constexpr std::size_t kLargestMessage = 64 * 1024 * 1024;

} // namespace

PacketChannel::PacketChannel(int socket, std::uint16_t spid)
    : m_socket(socket)
    , m_spid(spid) {}

void PacketChannel::shutdown() {
    ::shutdown(m_socket, SHUT_RDWR);
}

void PacketChannel::setPacketSize(std::uint32_t size) {
    m_packetSize = std::clamp(size, kSmallestPacket, kLargestPacket);
}

bool PacketChannel::readExactly(char* buffer, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got = ::recv(m_socket, buffer + done, count - done, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            if (done == 0)
                return false;
            throw ConnectionClosed();
        }
        done += static_cast<std::size_t>(got);
    }
    return true;
}

PacketChannel::Header PacketChannel::readHeader(bool& closed) {
    char raw[kHeaderSize];
    closed = !readExactly(raw, kHeaderSize);
    if (closed)
        return {};
    ByteReader reader(std::string_view(raw, kHeaderSize));
    Header header{};
    header.type = reader.u8();
    header.status = reader.u8();
    header.length = reader.u16be();
    if (header.length < kHeaderSize)
        throw ProtocolError("a packet shorter than its header");
    return header;
}

std::optional<Message> PacketChannel::read() {
    Message message;
    for (bool first = true;; first = false) {
        bool closed = false;
        const Header header = readHeader(closed);
        if (closed) {
            if (first)
                return std::nullopt;
            throw ConnectionClosed();
        }
        if (!first && header.type != message.type)
            throw ProtocolError("a message whose packets are of different types");
        message.type = header.type;
        const std::size_t bodySize = header.length - kHeaderSize;
        if (message.payload.size() + bodySize > kLargestMessage)
            throw ProtocolError("a message too large to be a request");
        const std::size_t at = message.payload.size();
        message.payload.resize(at + bodySize);
        if (bodySize > 0 && !readExactly(message.payload.data() + at, bodySize))
            throw ConnectionClosed();
        if (header.status & kEndOfMessage)
            return message;
    }
}

void PacketChannel::write(std::string_view bytes, bool endOfMessage) {
    const std::size_t bodyLimit = m_packetSize - kHeaderSize;
    do {
        const std::size_t size = std::min(bytes.size(), bodyLimit);
        const bool last = size == bytes.size();
        ByteWriter packet;
        packet.u8(packet::kReply);
        packet.u8(last && endOfMessage ? kEndOfMessage : 0);
        packet.u16be(static_cast<std::uint16_t>(size + kHeaderSize));
        packet.u16be(m_spid);
        packet.u8(m_packetId++);
        packet.u8(0);
        packet.bytes(bytes.substr(0, size));
        const std::string& data = packet.data();
        for (std::size_t sent = 0; sent < data.size();) {
            const ssize_t count =
                ::send(m_socket, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0)
                throw ConnectionClosed();
            sent += static_cast<std::size_t>(count);
        }
        bytes.remove_prefix(size);
    } while (!bytes.empty());
}

bool PacketChannel::attentionWithin(std::chrono::milliseconds wait) {
    pollfd descriptor{m_socket, POLLIN, 0};
    const int ready = ::poll(&descriptor, 1, static_cast<int>(wait.count()));
    if (ready <= 0)
        return false;
    const auto message = read();
    if (!message)
        throw ConnectionClosed();
    if (message->type != packet::kAttention)
        throw ProtocolError("a request arrived while a statement was running");
    return true;
}

} // namespace korvane::sqlstandin
