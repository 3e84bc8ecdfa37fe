// backup-like FILE [MiB [ZERO:ROWS:RANDOM]]: writes a file shaped like a database backup, 1024 MiB
// unless told: 8 KiB pages, empty, of row-like records or of random bytes in the percentages given,
// 40:40:20 unless told. The same size and mix always give the same bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace {

constexpr std::size_t kPageSize = 8192;

const char* const kNames[] = {"POPESCU ION",    "IONESCU MARIA",    "GEORGESCU ANA",
                              "DUMITRU VASILE", "CONSTANTIN ELENA", "STAN MIHAI",
                              "MARIN IOANA",    "TUDOR RADU"};
const char* const kCities[] = {"BUCURESTI", "CLUJ-NAPOCA", "TIMISOARA",
                               "IASI",      "CONSTANTA",   "BRASOV"};

void rowPage(char* page, std::uint64_t pageNumber, std::mt19937_64& random) {
    std::memset(page, 0, kPageSize);
    std::snprintf(page, 96, "PAGE %010llu OBJ 0x%08X", static_cast<unsigned long long>(pageNumber),
                  static_cast<unsigned>(random() & 0xFFFF));
    std::size_t at = 96;
    std::uint64_t id = pageNumber * 40;
    while (at + 200 < kPageSize) {
        char row[200];
        const int length = std::snprintf(
            row, sizeof row, "%08llu|%-20s|%-12s|2006-%02u-%02u|%10.2f|%c|",
            static_cast<unsigned long long>(id++), kNames[random() % 8], kCities[random() % 6],
            static_cast<unsigned>(1 + random() % 12), static_cast<unsigned>(1 + random() % 28),
            static_cast<double>(random() % 10000000) / 100.0, "AP"[random() % 2]);
        std::memcpy(page + at, row, static_cast<std::size_t>(length));
        at += static_cast<std::size_t>(length) + 8; // row overhead bytes left zero
    }
}

void randomPage(char* page, std::mt19937_64& random) {
    for (std::size_t i = 0; i < kPageSize; i += 8) {
        const std::uint64_t value = random();
        std::memcpy(page + i, &value, 8);
    }
}

struct Mix {
    unsigned zero = 40;
    unsigned rows = 40;
    unsigned random = 20;
};

bool parseMix(const char* text, Mix& mix) {
    char end = 0;
    return std::sscanf(text, "%u:%u:%u%c", &mix.zero, &mix.rows, &mix.random, &end) == 3 &&
           mix.zero + mix.rows + mix.random == 100;
}

} // namespace

int main(int argc, char** argv) {
    Mix mix;
    if (argc < 2 || argc > 4 || (argc == 4 && !parseMix(argv[3], mix))) {
        std::fprintf(stderr, "usage: backup-like FILE [MiB [ZERO:ROWS:RANDOM]] (percentages that "
                             "add up to 100)\n");
        return 2;
    }
    const std::uint64_t mebibytes = argc >= 3 ? std::strtoull(argv[2], nullptr, 10) : 1024;
    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    std::mt19937_64 random(20060315);
    char page[kPageSize];
    const std::uint64_t pages = mebibytes * 1024 * 1024 / kPageSize;
    for (std::uint64_t n = 0; n < pages; ++n) {
        const auto kind = random() % 100;
        if (kind < mix.zero)
            std::memset(page, 0, kPageSize);
        else if (kind < mix.zero + mix.rows)
            rowPage(page, n, random);
        else
            randomPage(page, random);
        if (std::fwrite(page, 1, kPageSize, out) != kPageSize) {
            std::perror(argv[1]);
            return 1;
        }
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
