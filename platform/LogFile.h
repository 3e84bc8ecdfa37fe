#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace korvane {

// Appends bytes at the end of the file at path (created when missing) with one write, so that
// what several programs append at the same time never interleaves, and flushes them to disk. A
// write that fails part-way is taken back: the file holds all of the bytes or none. Before the
// write, a file that the bytes would take past rotationSize is renamed to path + ".1", replacing
// the older one. Throws FileError with the system's reason.
void appendToLog(const std::string& path, std::string_view bytes, std::uint64_t rotationSize);

} // namespace korvane
