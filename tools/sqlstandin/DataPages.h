#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace korvane::sqlstandin {

constexpr std::size_t kPageSize = 8192;

// A seed for a database's pages, taken from its name so that each database has its own.
std::uint64_t pageSeed(std::string_view databaseName);

// One page of a database file, the same for the same seed and index: about 40 % empty pages,
// 40 % pages of row records (names, addresses, amounts: text that compresses as real rows do)
// and 20 % pages of random bytes, as index keys and packed columns give.
std::string dataPage(std::uint64_t seed, std::uint64_t index);

// Writes a database file of pageCount pages: the first usedPages from the mix above, the rest
// empty, as a fresh database's free space is. The file appears whole or not at all, in the place of
// whatever was at path (callers that must not replace a file check first). Throws FileError when
// the folder does not take the file.
void writeDatabaseFile(const std::string& path, std::uint64_t seed, std::uint64_t pageCount,
                       std::uint64_t usedPages);

} // namespace korvane::sqlstandin
