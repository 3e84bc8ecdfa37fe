#pragma once

#include "archive/TZip.h"

#include <string>

namespace korvane {

// Adds the file to the archive and tells whether the archive on disk, read back afresh, now lists
// it with the size and CRC-32 of the bytes that were packed: only then may the file be removed.
bool CompressFileVerified(TZip& zip, const std::string& archivePath, const std::string& filePath);

} // namespace korvane
