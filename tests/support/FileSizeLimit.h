#pragma once

#include <cstdint>

namespace korvane::testing {

// Windows has no per-process limit that could stand for a full disk: tests of one skip there.
#ifdef _WIN32
#define KORVANE_SKIP_WITHOUT_FILE_SIZE_LIMIT()                                                     \
    GTEST_SKIP() << "no file size limit on Windows to stand for a full disk"
#else
#define KORVANE_SKIP_WITHOUT_FILE_SIZE_LIMIT() static_cast<void>(0)
#endif

// Makes every write past limit bytes of any file fail (EFBIG) while it lives, as a full disk
// would; unlike a read-only folder it also holds for root.
class FileSizeLimit {
public:
    explicit FileSizeLimit(std::uint64_t limit);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    std::uint64_t m_previousLimit;
    void (*m_previousHandler)(int);
};

} // namespace korvane::testing
