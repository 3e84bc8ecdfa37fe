#pragma once

#include "archive/TZip.h"
#include "platform/Clock.h"
#include "platform/InlineHost.h"
#include "tests/support/TemporaryFolder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korvane::testing {

// What a test of the archive writer works with: a folder, an inline host and a writer whose
// reports are kept.
struct ZipBench {
    ZipBench();

    struct Report {
        std::string fileName;
        int code;
        std::string text;
        bool operator==(const Report&) const = default;
    };
    std::vector<int> codes() const;

    TemporaryFolder folder;
    InlineHost host;
    TZip zip{host};
    std::vector<Report> reports;
};

std::string randomBytes(std::size_t count, unsigned seed = 1);
// Row-like text that Deflate shrinks well.
std::string compressibleBytes(std::size_t count);
void setLastWrite(const std::string& path, const LocalTime& local);
std::uint32_t crcOf(const std::string& bytes);
// Info-ZIP's Unicode Path extra block: its version, the CRC-32 of the name the headers store, and
// name in UTF-8.
std::string unicodePathBlock(const std::string& storedName, const std::string& name,
                             std::uint8_t version = 1);

// Little-endian fields of a byte string.
std::uint16_t field16(const std::string& bytes, std::size_t at);
std::uint32_t field32(const std::string& bytes, std::size_t at);

} // namespace korvane::testing
