#include "tools/sqlstandin/DataPages.h"

#include "platform/FileIO.h"
#include "platform/TempFile.h"

#include <cstdio>

namespace korvane::sqlstandin {
namespace {

constexpr std::size_t kPageHeaderSize = 96;

// SplitMix64: small, fast and the same everywhere.
class Random {
public:
    explicit Random(std::uint64_t seed)
        : m_state(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    std::uint64_t below(std::uint64_t bound) { return next() % bound; }

private:
    std::uint64_t m_state;
};

void putU32(std::string& page, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        page[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

void putU16(std::string& page, std::size_t at, std::uint16_t value) {
    page[at] = static_cast<char>(value & 0xFF);
    page[at + 1] = static_cast<char>(value >> 8);
}

void writeHeader(std::string& page, std::uint8_t type, std::uint64_t index, std::uint16_t slots) {
    page[0] = 1; // header version
    page[1] = static_cast<char>(type);
    putU32(page, 32, static_cast<std::uint32_t>(index));
    putU16(page, 22, slots);
}

std::string rowRecord(Random& random, std::uint64_t rowId) {
    static constexpr const char* kCities[] = {"Bucuresti", "Cluj-Napoca", "Iasi",    "Timisoara",
                                              "Constanta", "Brasov",      "Craiova", "Oradea"};
    static constexpr const char* kStreets[] = {"Str. Mihai Eminescu", "Bd. Unirii",
                                               "Calea Victoriei",     "Str. Avram Iancu",
                                               "Bd. Independentei",   "Str. Republicii"};
    static constexpr const char* kNames[] = {"Popescu",   "Ionescu", "Dumitrescu", "Stan",
                                             "Georgescu", "Marin",   "Tudor",      "Dobre"};
    char fields[160];
    const int length = std::snprintf(
        fields, sizeof fields, "%08llu%-12s%-24s nr. %3llu%-12s%10llu.%02llu2006-%02llu-%02llu",
        static_cast<unsigned long long>(rowId), kNames[random.below(8)], kStreets[random.below(6)],
        static_cast<unsigned long long>(random.below(200) + 1), kCities[random.below(8)],
        static_cast<unsigned long long>(random.below(100000)),
        static_cast<unsigned long long>(random.below(100)),
        static_cast<unsigned long long>(random.below(12) + 1),
        static_cast<unsigned long long>(random.below(28) + 1));
    std::string record = "\x30";
    record.push_back('\0');
    record.push_back(static_cast<char>(length & 0xFF));
    record.push_back(static_cast<char>(length >> 8));
    record.append(fields, static_cast<std::size_t>(length));
    return record;
}

std::string rowPage(Random& random, std::uint64_t index) {
    std::string page(kPageSize, '\0');
    std::size_t offset = kPageHeaderSize;
    std::uint16_t slots = 0;
    std::uint64_t rowId = index * 64;
    for (;;) {
        const std::string record = rowRecord(random, rowId++);
        const std::size_t slotArrayStart = kPageSize - 2u * (slots + 1u);
        if (offset + record.size() > slotArrayStart)
            break;
        page.replace(offset, record.size(), record);
        putU16(page, slotArrayStart, static_cast<std::uint16_t>(offset));
        offset += record.size();
        ++slots;
    }
    writeHeader(page, 1, index, slots);
    return page;
}

std::string randomPage(Random& random, std::uint64_t index) {
    std::string page(kPageSize, '\0');
    for (std::size_t at = kPageHeaderSize; at + 8 <= kPageSize; at += 8) {
        const std::uint64_t bits = random.next();
        for (int i = 0; i < 8; ++i)
            page[at + i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
    }
    writeHeader(page, 2, index, 0);
    return page;
}

} // namespace

std::uint64_t pageSeed(std::string_view databaseName) {
    std::uint64_t hash = 0xCBF29CE484222325ull; // FNV-1a
    for (const char c : databaseName) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001B3ull;
    }
    return hash;
}

std::string dataPage(std::uint64_t seed, std::uint64_t index) {
    Random random(seed ^ (index * 0xD6E8FEB86659FD93ull));
    const std::uint64_t kind = random.below(10);
    if (kind < 4)
        return std::string(kPageSize, '\0');
    if (kind < 8)
        return rowPage(random, index);
    return randomPage(random, index);
}

void writeDatabaseFile(const std::string& path, std::uint64_t seed, std::uint64_t pageCount,
                       std::uint64_t usedPages) {
    TempFile file(parentFolder(path), ".sqlstandin-", NewFilePermissions::Default);
    const std::string empty(kPageSize, '\0');
    std::string block;
    for (std::uint64_t index = 0; index < pageCount; ++index) {
        block += index < usedPages ? dataPage(seed, index) : empty;
        if (block.size() >= 64 * kPageSize || index + 1 == pageCount) {
            file.write(block);
            block.clear();
        }
    }
    file.commitAs(path);
}

} // namespace korvane::sqlstandin
