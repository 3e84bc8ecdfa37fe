#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace korvane::sqlstandin {

// A client sent something that does not follow the wire protocol.
class ProtocolError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Appends the wire's little-endian integers and UTF-16 strings to a byte string.
class ByteWriter {
public:
    void u8(std::uint8_t value) { m_bytes.push_back(static_cast<char>(value)); }
    void u16(std::uint16_t value);
    void u16be(std::uint16_t value);
    void u32(std::uint32_t value);
    void u32be(std::uint32_t value);
    void u64(std::uint64_t value);
    void bytes(std::string_view bytes) { m_bytes.append(bytes); }
    // UTF-16LE of a UTF-8 text, without a length.
    void utf16(std::string_view utf8);
    // A length in characters (one byte, or two), then the UTF-16LE text.
    void bVarChar(std::string_view utf8);
    void usVarChar(std::string_view utf8);
    // A length in bytes (one byte), then the bytes.
    void bVarByte(std::string_view bytes);

    void patchU16(std::size_t position, std::uint16_t value);
    std::size_t size() const { return m_bytes.size(); }
    const std::string& data() const { return m_bytes; }
    std::string take() { return std::move(m_bytes); }

private:
    std::string m_bytes;
};

// Reads the same, and throws ProtocolError when the bytes run out.
class ByteReader {
public:
    explicit ByteReader(std::string_view bytes)
        : m_bytes(bytes) {}

    std::uint8_t u8();
    std::uint16_t u16();
    std::uint16_t u16be();
    std::uint32_t u32();
    std::uint64_t u64();
    std::string_view bytes(std::size_t count);
    // count UTF-16 code units, returned as UTF-8.
    std::string utf16(std::size_t count);
    std::string bVarChar() { return utf16(u8()); }
    std::string usVarChar() { return utf16(u16()); }

    std::size_t position() const { return m_position; }
    std::size_t remaining() const { return m_bytes.size() - m_position; }
    bool atEnd() const { return remaining() == 0; }

private:
    std::uint64_t little(std::size_t count);

    std::string_view m_bytes;
    std::size_t m_position = 0;
};

} // namespace korvane::sqlstandin
