#pragma once

#include "platform/TempFile.h"

#include <string>
#include <string_view>

namespace korvane {

bool fileExists(const std::string& path);

// The whole content of a file; throws FileError with the system's reason.
std::string readWholeFile(const std::string& path);

// Replaces the whole file in one step: readers see the old content or the new, never a part.
// Throws FileError; a failed write leaves the old file as it was.
void writeWholeFile(const std::string& path, std::string_view bytes,
                    NewFilePermissions permissions);

// The folder part of a path, without its trailing separator; "." for a bare name.
std::string parentFolder(const std::string& path);

} // namespace korvane
