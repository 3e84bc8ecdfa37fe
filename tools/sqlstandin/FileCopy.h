#pragma once

#include "platform/FileReader.h"
#include "platform/TempFile.h"

#include <cstdint>
#include <functional>
#include <string>

namespace korvane::sqlstandin {

// Up to count bytes from the file's current position; fewer only at its end.
std::string readBytes(FileReader& file, std::size_t count);

// Copies count bytes in blocks, calling afterBlock with the bytes copied so far. A short source
// throws SqlError "Read on ... failed: 38(Reached the end of the file.)"; read and write failures
// throw SqlError with the system's reason, naming the source or targetName.
void copyBlocks(FileReader& from, TempFile& to, const std::string& targetName, std::uint64_t count,
                const std::function<void(std::uint64_t)>& afterBlock);

} // namespace korvane::sqlstandin
