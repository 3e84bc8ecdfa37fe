#pragma once

#include "platform/Clock.h"

#include <cstdint>
#include <optional>
#include <string>

namespace korvane {

// MS-DOS file attribute bits, the form in which archives keep a file's attributes.
inline constexpr std::uint32_t kAttributeReadOnly = 0x01;
inline constexpr std::uint32_t kAttributeHidden = 0x02;
inline constexpr std::uint32_t kAttributeSystem = 0x04;
inline constexpr std::uint32_t kAttributeDirectory = 0x10;
inline constexpr std::uint32_t kAttributeArchive = 0x20;
inline constexpr std::uint32_t kAttributeNormal = 0x80;
inline constexpr std::uint32_t kAttributeCompressed = 0x800;
inline constexpr std::uint32_t kAttributeNotContentIndexed = 0x2000;
inline constexpr std::uint32_t kAttributeEncrypted = 0x4000;

struct FileStatus {
    std::uint32_t attributes = 0;
    std::uint64_t size = 0;
    TimePoint lastWrite;
    std::uint32_t mode = 0; // the POSIX file type and permission bits
};

// What the system knows of a file or folder; nothing when it does not exist.
std::optional<FileStatus> fileStatus(const std::string& path);

bool folderExists(const std::string& path);
// A file that holds data, not a folder or a device.
bool regularFileExists(const std::string& path);

// Whether the volume that holds path (or its nearest existing folder) answers.
bool volumeIsReadable(const std::string& path);

} // namespace korvane
