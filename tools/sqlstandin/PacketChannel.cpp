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

// The handshake's records, carried in PRELOGIN packets both ways.
class PacketChannel::PreloginLink : public TlsLink {
public:
    explicit PreloginLink(PacketChannel& channel)
        : m_channel(channel) {}

    std::size_t pull(char* buffer, std::size_t count) override {
        if (m_incoming.empty())
            m_incoming = readPacket();
        const std::size_t size = std::min(count, m_incoming.size());
        std::copy_n(m_incoming.begin(), size, buffer);
        m_incoming.erase(0, size);
        return size;
    }
    void push(std::string_view bytes) override { m_outgoing.append(bytes); }
    void flush() override {
        if (m_outgoing.empty())
            return;
        m_channel.writePackets(packet::kPrelogin, m_outgoing, true);
        m_outgoing.clear();
    }

private:
    std::string readPacket() {
        bool closed = false;
        const Header header = m_channel.readHeader(closed);
        if (closed)
            throw ConnectionClosed();
        if (header.type != packet::kPrelogin)
            throw ProtocolError("the client sent a packet of type " + std::to_string(header.type) +
                                " where its TLS handshake should be");
        std::string body(header.length - kHeaderSize, '\0');
        if (!body.empty() && !m_channel.readExactly(body.data(), body.size()))
            throw ConnectionClosed();
        if (body.empty())
            throw ProtocolError("an empty PRELOGIN packet in the TLS handshake");
        return body;
    }

    PacketChannel& m_channel;
    std::string m_incoming;
    std::string m_outgoing;
};

// After the handshake, records go over the socket as they are.
class PacketChannel::SocketLink : public TlsLink {
public:
    explicit SocketLink(PacketChannel& channel)
        : m_channel(channel) {}

    std::size_t pull(char* buffer, std::size_t count) override {
        return m_channel.receiveFromSocket(buffer, count);
    }
    void push(std::string_view bytes) override { m_channel.sendToSocket(bytes); }

private:
    PacketChannel& m_channel;
};

PacketChannel::PacketChannel(int socket, std::uint16_t spid)
    : m_socket(socket)
    , m_spid(spid) {}

PacketChannel::~PacketChannel() = default;

void PacketChannel::shutdown() {
    ::shutdown(m_socket, SHUT_RDWR);
}

void PacketChannel::waitUntilClosed() {
    char buffer[4096];
    while (receive(buffer, sizeof buffer) > 0) {
    }
}

std::string PacketChannel::startTls(const TlsCredentials& credentials, bool wholeSession) {
    PreloginLink handshake(*this);
    auto session = std::make_unique<TlsSession>(credentials, handshake);
    m_socketLink = std::make_unique<SocketLink>(*this);
    session->relink(*m_socketLink);
    m_tls = std::move(session);
    m_tlsBothWays = wholeSession;
    return m_tls->description();
}

void PacketChannel::setPacketSize(std::uint32_t size) {
    m_packetSize = std::clamp(size, kSmallestPacket, kLargestPacket);
}

std::size_t PacketChannel::receiveFromSocket(char* buffer, std::size_t count) {
    for (;;) {
        const ssize_t got = ::recv(m_socket, buffer, count, 0);
        if (got < 0 && errno == EINTR)
            continue;
        return got < 0 ? 0 : static_cast<std::size_t>(got);
    }
}

std::size_t PacketChannel::receive(char* buffer, std::size_t count) {
    return m_tls ? m_tls->receive(buffer, count) : receiveFromSocket(buffer, count);
}

void PacketChannel::sendToSocket(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t count = ::send(m_socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            throw ConnectionClosed();
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
}

bool PacketChannel::readExactly(char* buffer, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        const std::size_t got = receive(buffer + done, count - done);
        if (got == 0) {
            if (done == 0)
                return false;
            throw ConnectionClosed();
        }
        done += got;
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
        // With the login-only encryption of a server, the client's first packet after the
        // handshake is the only one encrypted.
        if (m_tls && !m_tlsBothWays)
            m_tls.reset();
        if (header.status & kEndOfMessage)
            return message;
    }
}

void PacketChannel::write(std::string_view bytes, bool endOfMessage) {
    writePackets(packet::kReply, bytes, endOfMessage);
}

void PacketChannel::writePackets(std::uint8_t type, std::string_view bytes, bool endOfMessage) {
    const std::size_t bodyLimit = m_packetSize - kHeaderSize;
    do {
        const std::size_t size = std::min(bytes.size(), bodyLimit);
        const bool last = size == bytes.size();
        ByteWriter packet;
        packet.u8(type);
        packet.u8(last && endOfMessage ? kEndOfMessage : 0);
        packet.u16be(static_cast<std::uint16_t>(size + kHeaderSize));
        packet.u16be(m_spid);
        packet.u8(m_packetId++);
        packet.u8(0);
        packet.bytes(bytes.substr(0, size));
        if (m_tls && m_tlsBothWays)
            m_tls->send(packet.data());
        else
            sendToSocket(packet.data());
        bytes.remove_prefix(size);
    } while (!bytes.empty());
}

bool PacketChannel::attentionWithin(std::chrono::milliseconds wait) {
    pollfd descriptor{m_socket, POLLIN, 0};
    const bool buffered = m_tls && m_tls->hasBufferedBytes();
    if (!buffered && ::poll(&descriptor, 1, static_cast<int>(wait.count())) <= 0)
        return false;
    const auto message = read();
    if (!message)
        throw ConnectionClosed();
    if (message->type != packet::kAttention)
        throw ProtocolError("a request arrived while a statement was running");
    return true;
}

} // namespace korvane::sqlstandin
