#pragma once

#include "tools/sqlstandin/Database.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::sqlstandin {

// A backup file: a header naming the database and its files, padded to whole pages, then the
// bytes of each file in the header's order.
struct BackedUpFile {
    DatabaseFile file;
    std::uint64_t size = 0;

    bool operator==(const BackedUpFile&) const = default;
};

struct BackupHeader {
    std::string database;
    std::string setName;
    std::int64_t created = 0;
    RecoveryModel recovery = RecoveryModel::Full;
    std::vector<BackedUpFile> files;

    std::uint64_t contentSize() const;
    bool operator==(const BackupHeader&) const = default;
};

// The header's bytes, a whole number of pages long.
std::string encodeBackupHeader(const BackupHeader& header);

// How many bytes of a file to read to know the size of its header.
constexpr std::size_t kBackupPrefixSize = 12;
// The size of the header that begins with these bytes; nothing when they are not a backup's.
std::optional<std::size_t> backupHeaderSize(std::string_view prefix);
// The header in these bytes (a whole header); nothing when they are not a valid one.
std::optional<BackupHeader> decodeBackupHeader(std::string_view bytes);

} // namespace korvane::sqlstandin
