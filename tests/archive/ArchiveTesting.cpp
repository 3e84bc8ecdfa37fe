#include "tests/archive/ArchiveTesting.h"

#include "archive/ZipRecords.h"

#include <zlib.h>

#include <filesystem>
#include <random>
#include <stdexcept>

namespace korvane::testing {

ZipBench::ZipBench() {
    zip.OnError = [this](const std::string& fileName, int code, const std::string& text) {
        reports.push_back({fileName, code, text});
    };
}

std::vector<int> ZipBench::codes() const {
    std::vector<int> codes;
    for (const Report& report : reports)
        codes.push_back(report.code);
    return codes;
}

std::string randomBytes(std::size_t count, unsigned seed) {
    std::mt19937 generator(seed);
    std::string bytes(count, '\0');
    for (char& c : bytes)
        c = static_cast<char>(generator() & 0xFF);
    return bytes;
}

std::string compressibleBytes(std::size_t count) {
    std::string bytes;
    for (int row = 0; bytes.size() < count; ++row)
        bytes += std::to_string(row) + "|POPESCU ION|BUCURESTI|2006-03-15|" +
                 std::to_string(row * 7919 % 100000) + "\r\n";
    bytes.resize(count);
    return bytes;
}

void setLastWrite(const std::string& path, const LocalTime& local) {
    const auto moment = std::chrono::floor<std::chrono::seconds>(fromLocalTime(local));
    std::error_code error;
    std::filesystem::last_write_time(fileSystemPath(path),
                                     std::chrono::file_clock::from_sys(moment), error);
    if (error)
        throw std::runtime_error("cannot set the time of " + path);
}

std::uint32_t crcOf(const std::string& bytes) {
    return static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

std::string unicodePathBlock(const std::string& storedName, const std::string& name,
                             std::uint8_t version) {
    std::string block;
    zip::putLe16(block, zip::kUnicodePathExtraId);
    zip::putLe16(block, static_cast<std::uint16_t>(5 + name.size()));
    block.push_back(static_cast<char>(version));
    zip::putLe32(block, crcOf(storedName));
    return block + name;
}

std::uint16_t field16(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes.at(at)) |
                                      static_cast<unsigned char>(bytes.at(at + 1)) << 8);
}

std::uint32_t field32(const std::string& bytes, std::size_t at) {
    return field16(bytes, at) | static_cast<std::uint32_t>(field16(bytes, at + 2)) << 16;
}

} // namespace korvane::testing
