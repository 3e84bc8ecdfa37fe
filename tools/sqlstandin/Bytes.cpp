#include "tools/sqlstandin/Bytes.h"

#include "tools/sqlstandin/Text.h"

namespace korvane::sqlstandin {

void ByteWriter::u16(std::uint16_t value) {
    u8(value & 0xFF);
    u8(value >> 8);
}

void ByteWriter::u16be(std::uint16_t value) {
    u8(value >> 8);
    u8(value & 0xFF);
}

void ByteWriter::u32(std::uint32_t value) {
    u16(value & 0xFFFF);
    u16(value >> 16);
}

void ByteWriter::u32be(std::uint32_t value) {
    u16be(value >> 16);
    u16be(value & 0xFFFF);
}

void ByteWriter::u64(std::uint64_t value) {
    u32(value & 0xFFFFFFFF);
    u32(value >> 32);
}

void ByteWriter::utf16(std::string_view utf8) {
    m_bytes.append(utf8ToUtf16(utf8));
}

void ByteWriter::bVarChar(std::string_view utf8) {
    const std::string text = utf8ToUtf16(utf8);
    if (text.size() / 2 > 0xFF)
        throw std::length_error("text too long for a one-byte length");
    u8(static_cast<std::uint8_t>(text.size() / 2));
    m_bytes.append(text);
}

void ByteWriter::usVarChar(std::string_view utf8) {
    const std::string text = utf8ToUtf16(utf8);
    if (text.size() / 2 > 0xFFFF)
        throw std::length_error("text too long for a two-byte length");
    u16(static_cast<std::uint16_t>(text.size() / 2));
    m_bytes.append(text);
}

void ByteWriter::bVarByte(std::string_view bytes) {
    if (bytes.size() > 0xFF)
        throw std::length_error("bytes too long for a one-byte length");
    u8(static_cast<std::uint8_t>(bytes.size()));
    m_bytes.append(bytes);
}

void ByteWriter::patchU16(std::size_t position, std::uint16_t value) {
    m_bytes.at(position) = static_cast<char>(value & 0xFF);
    m_bytes.at(position + 1) = static_cast<char>(value >> 8);
}

std::uint64_t ByteReader::little(std::size_t count) {
    const std::string_view raw = bytes(count);
    std::uint64_t value = 0;
    for (std::size_t i = count; i-- > 0;)
        value = (value << 8) | static_cast<unsigned char>(raw[i]);
    return value;
}

std::uint8_t ByteReader::u8() {
    return static_cast<std::uint8_t>(little(1));
}

std::uint16_t ByteReader::u16() {
    return static_cast<std::uint16_t>(little(2));
}

std::uint16_t ByteReader::u16be() {
    const std::uint16_t swapped = u16();
    return static_cast<std::uint16_t>((swapped >> 8) | (swapped << 8));
}

std::uint32_t ByteReader::u32() {
    return static_cast<std::uint32_t>(little(4));
}

std::uint64_t ByteReader::u64() {
    return little(8);
}

std::string_view ByteReader::bytes(std::size_t count) {
    if (count > remaining())
        throw ProtocolError("the message ends in the middle of a field");
    const std::string_view part = m_bytes.substr(m_position, count);
    m_position += count;
    return part;
}

std::string ByteReader::utf16(std::size_t count) {
    return utf16ToUtf8(bytes(count * 2));
}

} // namespace korvane::sqlstandin
